#!/usr/bin/env bash
# The whole winnability table: all 65 536 seeds of each rule, without and with take-back,
# on all cores; then the committed bitsets, the markdown table (printed) and the plot.
# Usage: bench/winnability/make.sh [BUILD_DIR] [TABLE_DIR]
#        STATES=320000 the state limit a deal (the whole solve) (the tests sample the bitsets with the same)
#        JOBS=threads (all processors); SKIP_RUN=1 only remakes the outputs from TABLE_DIR
#        SSHLOGIN=... each row in shards spread by GNU parallel (bench/winnability/shards.sh,
#        whose SHARD and EACH apply), over this machine (':', '8/:') or others ('host1,host2')
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
tables="${2:-$build/winnability}"
states="${STATES:-320000}"
jobs="${JOBS:-$(nproc)}"

"$here/tools/install_packages.sh" "$here/tools/bench-packages.txt" >&2
mkdir -p "$tables"
if [ -z "${SKIP_RUN:-}" ]; then
  cmake -S "$here" -B "$build" -G Ninja > /dev/null
  cmake --build "$build" --target tollvane-solve > /dev/null
  for movable in "" "--movable"; do
    for rule in 1 2 0; do
      name="rule$rule${movable:+-movable}"
      start=$(date +%s)
      if [ -n "${SSHLOGIN:-}" ]; then
        SHARDS_DIR="$tables/shards/$name" STATES="$states" MORE="--stats" \
          "$here/bench/winnability/shards.sh" "$build/tollvane-solve" "$rule" $movable \
          > "$tables/$name.txt" || true
      else
        "$build/tollvane-solve" --table --rule "$rule" $movable --jobs "$jobs" --stats \
          --max-states "$states" > "$tables/$name.txt" 2> /dev/null || true
      fi
      echo "$name: $(( $(date +%s) - start )) s wall, $(tail -1 "$tables/$name.txt")" >&2
    done
  done
fi
plot="$(mktemp -d)"
trap 'rm -rf "$plot"' EXIT
python3 "$here/bench/winnability/summarize.py" "$tables" "$here/docs/winnability" "$plot"
gnuplot -e "DATA='$plot'; OUT='$here/docs/winnability/winnability.png'" \
  "$here/bench/winnability/plot.gp"
