#!/usr/bin/env bash
# tollvane-solve beside fc-solve (--game beleaguered_castle, the accurate preset, a cap of
# 2 000 000 iterations) on the same deals of each rule, one core each, in one run: the
# verdicts of both, where they agree and disagree, and the total time of each with the ratio.
# fc-solve cannot take cards back, so the comparison is without take-back.
# Usage: bench/solver_vs_fcsolve.sh [BUILD_DIR]   (default: build)
#        COUNT=200 deals a rule (seeds 0 .. COUNT-1), STATES=2000000 our state limit,
#        THREADS=T for T searches of a deal side by side instead of one (the time is wall
#        time, then on T cores; the state limit holds for all of a deal's searches together)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
count="${COUNT:-200}"
states="${STATES:-2000000}"
iters=2000000

"$here/tools/install_packages.sh" "$here/tools/bench-packages.txt" >&2
cmake -S "$here" -B "$build" -G Ninja > /dev/null
cmake --build "$build" --target tollvane-solve fcsolve_board > /dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

printf '%-12s %-22s %-22s %-18s %10s %10s %7s\n' rule "ours won/lost/undec" \
  "fc-solve won/lost/undec" "agree/both decided" "ours s" "fc-solve s" ratio
total_ours=0
total_fc=0
for rule in 0 1 2; do
  name=$(case $rule in 0) echo Harbour;; 1) echo Tollvane;; 2) echo "Lane&Row";; esac)
  start=$(now)
  "$build/tollvane-solve" --table --rule "$rule" --first 0 --last $((count - 1)) --jobs 1 \
    --threads "${THREADS:-1}" --max-states "$states" > "$work/ours" || true
  ours_time=$(echo "$(now) - $start" | bc)
  : > "$work/fc"
  fc_time=0
  for ((seed = 0; seed < count; seed++)); do
    "$build/bench/fcsolve_board" "$seed" "$rule" > "$work/board"
    start=$(now)
    out=$(fc-solve --game beleaguered_castle -l toons-for-twenty-somethings --max-iters "$iters" \
      "$work/board" 2>&1 | tail -3 || true)
    fc_time=$(echo "$fc_time + $(now) - $start" | bc)
    checked=$(echo "$out" | sed -n 's/^Total number of states checked is \([0-9]*\)\..*/\1/p')
    if echo "$out" | grep -q 'This game is solveable'; then
      verdict=winnable
    elif [ -n "$checked" ] && [ "$checked" -lt "$iters" ] && echo "$out" | grep -q 'I could not solve'; then
      verdict=not-winnable
    else
      # At the cap, or a run that ended without its verdict (seen once on a loaded machine,
      # on a deal it wins alone): no answer either way.
      verdict=undecided
    fi
    echo "$seed $verdict" >> "$work/fc"
  done
  grep -v '^summary' "$work/ours" | awk '{print $1, $2}' > "$work/ours.v"
  tally() { awk '{n[$2]++} END {printf "%d/%d/%d", n["winnable"], n["not-winnable"], n["undecided"]}' "$1"; }
  agreement=$(paste -d" " "$work/ours.v" "$work/fc" | awk '{print $1, $2, $4}' | awk '$2 != "undecided" && $3 != "undecided" {b++; a += ($2 == $3)} END {printf "%d/%d", a, b}')
  paste -d" " "$work/ours.v" "$work/fc" | awk '{print $1, $2, $4}' | awk -v r="$rule" '$2 != "undecided" && $3 != "undecided" && $2 != $3 {print "  disagreement: rule " r " seed " $1 ": ours " $2 ", fc-solve " $3}' > "$work/disagree"
  printf '%-12s %-22s %-22s %-18s %10.2f %10.2f %7.2f\n' "$name" "$(tally "$work/ours.v")" \
    "$(tally "$work/fc")" "$agreement" "$ours_time" "$fc_time" "$(echo "$fc_time / $ours_time" | bc -l)"
  cat "$work/disagree"
  total_ours=$(echo "$total_ours + $ours_time" | bc)
  total_fc=$(echo "$total_fc + $fc_time" | bc)
done
printf 'total: ours %.2f s, fc-solve %.2f s, fc-solve / ours = %.2f\n' "$total_ours" "$total_fc" \
  "$(echo "$total_fc / $total_ours" | bc -l)"
