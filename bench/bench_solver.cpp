// How long the solver takes on a fixed set of deals of each rule, without and with take-back.
#include "solver/search.h"
#include "solver/sources.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Seeds 0..19 of the rule: the mix of quick wins, quick losses and a few longer searches that
// any stretch of seeds holds, with the winnability table's limit of 300 000 states a deal (a
// few of these deals take tens of millions without it).
void BM_SolveTwentyDeals(benchmark::State& state) {
    const int rule = static_cast<int>(state.range(0));
    std::vector<Position> deals;
    for (int seed = 0; seed < 20; ++seed) {
        deals.push_back(DealtPosition(static_cast<std::uint16_t>(seed), rule));
    }
    SolveOptions options;
    options.movable = state.range(1) != 0;
    options.maxStates = 300000;
    Solver solver;
    std::uint64_t states = 0;
    for (auto _ : state) {
        for (const Position& deal : deals) {
            const SolveResult r = solver.Solve(deal, options);
            states += r.states;
            benchmark::DoNotOptimize(r.verdict);
        }
    }
    state.counters["deals"] = benchmark::Counter(20.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveTwentyDeals)
    ->ArgNames({"rule", "movable"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
