#!/bin/sh
# Builds the fuzzers with clang and runs each for N seconds (default 60), one after the other:
# the saved-game reader, then the settings file.
#   tests/fuzz/run.sh [seconds]
# The seed files are copied into working corpora in the build directory, so a run never
# changes the files kept with the sources. TOLLVANE_FUZZ_BUILD names another build directory.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOLLVANE_FUZZ_BUILD:-"$root/build-fuzz"}

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLLVANE_FUZZ=ON -DTOLLVANE_TESTS=OFF -DTOLLVANE_BENCH=OFF
cmake --build "$build" --target savegame_fuzz settings_fuzz

mkdir -p "$build/savegame-corpus" "$build/settings-corpus"
cp "$root"/tests/fuzz/corpus/* "$build/savegame-corpus"/
cp "$root"/tests/fuzz/settings-corpus/* "$build/settings-corpus"/

# -max_len lets inputs grow past the 700 records of the largest saved game.
"$build/tests/fuzz/savegame_fuzz" -max_total_time="$seconds" -max_len=46080 -print_final_stats=1 \
  "$build/savegame-corpus"
# Settings files are small; a few kilobytes hold every kind of line many times over.
exec "$build/tests/fuzz/settings_fuzz" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  "$build/settings-corpus"
