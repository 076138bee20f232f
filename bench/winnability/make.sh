#!/usr/bin/env bash
# The whole winnability table: all 65 536 seeds of each rule, without and with take-back,
# on all cores, in passes with growing limits: the first solves every seed, each later one
# (`--again`) only the seeds the pass before left undecided. Then the committed bitsets, the
# list of the seeds a later pass decided, the markdown table of costs (printed) and the plot,
# drawn from the bitsets.
# Usage: bench/winnability/make.sh [BUILD_DIR] [TABLE_DIR]
#        STATES=320000 the first pass's state limit a deal (the whole solve; the tests sample
#        the bitsets with the same)
#        LATER="..." the later passes' options, one pass a line (default: PASSES below)
#        FROM=1 the first pass to run: the passes before it are read from TABLE_DIR/passN
#        JOBS=threads (all processors) for the first pass; a later pass runs its --threads
#        a deal on JOBS / --threads deals at a time
#        SKIP_RUN=1 only remakes the outputs from TABLE_DIR
#        SSHLOGIN=... each row in shards spread by GNU parallel (bench/winnability/shards.sh,
#        whose SHARD and EACH apply), over this machine (':', '8/:') or others ('host1,host2')
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
tables="${2:-$build/winnability}"
states="${STATES:-320000}"
jobs="${JOBS:-$(nproc)}"
from="${FROM:-1}"
# Five searches a deal with a part of the states each, so that a verdict under a state limit
# can be checked again by the tests; then every processor on one deal, the sweep among them,
# bounded by time and memory alone (under a state limit the sweep wins only by walking its
# whole space): their verdicts stand as any do, but whether a deal is decided hangs on the
# machine's pace. The last pass is the one every deal must end within.
PASSES="--threads 5 --max-states 2000000
--threads 5 --max-states 30000000
--threads 15 --max-seconds 30 --max-memory 12G
--threads 15 --max-seconds 600 --max-memory 16G"
mapfile -t later <<< "${LATER:-$PASSES}"
count=$((1 + ${#later[@]}))
options_of() {  # the options of pass $1
  if [ "$1" -eq 1 ]; then echo "--max-states $states"; else echo "${later[$(($1 - 2))]}"; fi
}

"$here/tools/install_packages.sh" "$here/tools/bench-packages.txt" >&2
if [ -z "${SKIP_RUN:-}" ]; then
  cmake -S "$here" -B "$build" -G Ninja > /dev/null
  cmake --build "$build" --target tollvane-solve > /dev/null
  for ((pass = from; pass <= count; pass++)); do
    out="$tables/pass$pass"
    mkdir -p "$out"
    options="$(options_of "$pass")"
    threads=$(sed -n 's/.*--threads \([0-9]*\).*/\1/p' <<< "$options")
    each=$(( jobs / ${threads:-1} > 0 ? jobs / ${threads:-1} : 1 ))
    for movable in "" "--movable"; do
      for rule in 1 2 0; do
        name="rule$rule${movable:+-movable}"
        again=""
        what=(--rule "$rule" $movable)
        if [ "$pass" -gt 1 ]; then
          again="$tables/pass$((pass - 1))/$name.txt"
          what=(--again "$again")
        fi
        start=$(date +%s)
        if [ -n "${SSHLOGIN:-}" ]; then
          SHARDS_DIR="$out/shards/$name" EACH="${EACH:-$each}" MORE="--stats $options" \
            AGAIN="$again" "$here/bench/winnability/shards.sh" "$build/tollvane-solve" \
            "$rule" $movable > "$out/$name.txt" || true
        else
          # shellcheck disable=SC2086  # the options are words
          "$build/tollvane-solve" --table "${what[@]}" --jobs "$each" --stats $options \
            > "$out/$name.txt" 2> /dev/null || true
        fi
        echo "pass $pass $name: $(( $(date +%s) - start )) s wall, $(tail -1 "$out/$name.txt")" >&2
      done
    done
  done
fi
# A pass is run again by its commit, so the list names the one this run was made on.
{
  echo "# The passes of this table, one a line: the pass and its options, run by"
  echo "# bench/winnability/make.sh on commit $(git -C "$here" rev-parse --short HEAD)."
  for ((pass = 1; pass <= count; pass++)); do
    echo "$pass $(options_of "$pass")"
  done
} > "$here/docs/winnability/passes.txt"
# The rows are made again from the tables alone; then each take-back row is given what the
# other row of its rule decides for it.
rm -f "$here"/docs/winnability/*.inferred
python3 "$here/bench/winnability/summarize.py" "$here/docs/winnability" \
  $(for ((pass = 1; pass <= count; pass++)); do echo "$tables/pass$pass"; done)
python3 "$here/bench/winnability/infer_rows.py" "$here/docs/winnability" >&2
"$here/bench/winnability/plot.sh"
