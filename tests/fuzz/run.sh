#!/bin/sh
# Builds the saved-game fuzzer with clang and runs it for N seconds (default 60):
#   tests/fuzz/run.sh [seconds]
# The seed files are copied into a working corpus in the build directory, so a run never
# changes the files kept with the sources. TOLLVANE_FUZZ_BUILD names another build directory.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOLLVANE_FUZZ_BUILD:-"$root/build-fuzz"}

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLLVANE_FUZZ=ON -DTOLLVANE_TESTS=OFF -DTOLLVANE_BENCH=OFF
cmake --build "$build" --target savegame_fuzz

corpus="$build/savegame-corpus"
mkdir -p "$corpus"
cp "$root"/tests/fuzz/corpus/* "$corpus"/

export QT_QPA_PLATFORM=offscreen
# -max_len lets inputs grow past the 700 records of the largest saved game.
exec "$build/tests/fuzz/savegame_fuzz" -max_total_time="$seconds" -max_len=46080 -print_final_stats=1 \
  "$corpus"
