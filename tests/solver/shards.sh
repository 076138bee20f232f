#!/usr/bin/env bash
# The table in shards spread by GNU parallel (this machine as its ssh login, two shards at
# once): merged, they are byte for byte what one whole run prints, with and without
# take-back. Exit 77: parallel is not installed here.
# Usage: shards.sh PROGRAM SHARDS_SCRIPT
set -euo pipefail
program="${1:?program}"
script="${2:?bench/winnability/shards.sh}"
command -v parallel > /dev/null || { echo "GNU parallel is not installed: skipped" >&2; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Lane & Row 30..41 at 30 000 states: wins, losses and two undecided seeds (status 2).
for movable in "" "--movable"; do
  status=0
  SHARD=5 FIRST=30 LAST=41 SSHLOGIN=2/: STATES=30000 SHARDS_DIR="$work/shards$movable" \
    "$script" "$program" 2 $movable > "$work/merged.txt" || status=$?
  [ "$status" -eq 2 ] || { echo "merge of the shards ended with $status" >&2; exit 1; }
  status=0
  "$program" --table --rule 2 $movable --first 30 --last 41 --jobs 2 --max-states 30000 \
    > "$work/whole.txt" 2> /dev/null || status=$?
  [ "$status" -eq 2 ] || { echo "the whole run ended with $status" >&2; exit 1; }
  # Three shards: 30..34, 35..39, 40..41.
  [ "$(ls "$work/shards$movable"/shard-*.txt | wc -l)" -eq 3 ] || { echo "not three shards" >&2; exit 1; }
  cmp "$work/merged.txt" "$work/whole.txt" || { diff "$work/merged.txt" "$work/whole.txt" >&2; exit 1; }
done
echo "shards merged into the whole run's bytes"
