#!/usr/bin/env bash
# The solver's threaded parts under ThreadSanitizer: the sweep's shared store, the portfolio's
# searches side by side, and the table's jobs and shards (through the command, built the same
# way). Only the solver is built: the window layer's threads are Qt's own, not ours.
# Usage: tools/thread_check.sh [BUILD_DIR]   (default build-tsan)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-tsan}"
"$here/tools/install_packages.sh" "$here/tools/packages.txt"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLLVANE_THREAD_SANITIZE=ON -DTOLLVANE_BENCH=OFF > /dev/null
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target solver_tests tollvane-solve
# The first report fails the run.
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen
tests='SharedStateStore.*:Sweep.*:WalkOnDisk.StopsAtEachLimitNamingIt:DiskFiles.*:Portfolio.*:Shards.*:Command.Table*'
# Under the checker each test runs many times slower, so the tests are dealt round to a few
# processes side by side (the test binary's own sharding: each test runs whole in one of them).
shards="${THREAD_CHECK_SHARDS:-4}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
pids=()
for ((i = 0; i < shards; ++i)); do
  GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
    "$build/tests/solver/solver_tests" --gtest_filter="$tests" > "$logs/$i" 2>&1 &
  pids+=("$!")
done
failed=0
for ((i = 0; i < shards; ++i)); do
  if ! wait "${pids[$i]}"; then
    failed=1
  fi
  echo "-- shard $((i + 1)) of $shards"
  cat "$logs/$i"
done
exit "$failed"
