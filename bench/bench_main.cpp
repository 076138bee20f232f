// The one main() of the benchmark program; every bench/*.cpp file adds its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
