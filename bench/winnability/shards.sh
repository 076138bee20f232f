#!/usr/bin/env bash
# One row of the winnability table in shards, spread by GNU parallel over this machine's
# cores or over machines (--sshlogin), merged into what one run over the range prints.
# Usage: bench/winnability/shards.sh PROGRAM RULE [--movable] > ROW.txt
#   SHARD=4096      seeds a shard          FIRST=0 LAST=65535   the range
#   SSHLOGIN=:      parallel's --sshlogin: ':' is this machine, '4/:' four shards at once
#                   here, 'host1,8/host2' other machines, which need PROGRAM at the same path
#   EACH=1          --jobs of each shard   STATES=320000        --max-states of a deal
#   MORE="--stats"  further options of each shard's run (they come after --max-states)
#   AGAIN=TABLE     a later pass: each shard solves again what TABLE, the whole row's table of
#                   the pass before, left undecided (other machines need it at the same path)
# The shards' outputs are kept in SHARDS_DIR (a new temporary folder when not given), so a
# run cut short can be merged once its missing shards were run again.
set -euo pipefail
program="${1:?the tollvane-solve program}"
rule="${2:?rule 0, 1 or 2}"
movable="${3:-}"
shard="${SHARD:-4096}"
first="${FIRST:-0}"
last="${LAST:-65535}"
dir="${SHARDS_DIR:-$(mktemp -d)}"
mkdir -p "$dir"

command -v parallel > /dev/null || { echo "shards.sh: GNU parallel is not installed" >&2; exit 77; }
ranges() {
  for ((a = first; a <= last; a += shard)); do
    b=$((a + shard - 1))
    echo "$a $((b < last ? b : last))"
  done
}
# A shard whose run ends with a status of 2 (some seeds undecided) has done its work.
what="--rule $rule $movable"
[ -n "${AGAIN:-}" ] && what="--again $AGAIN"
ranges | parallel --colsep ' ' --sshlogin "${SSHLOGIN:-:}" --results "$dir/shard-{1}.txt" \
  "$program --table $what --first {1} --last {2} --jobs ${EACH:-1} \
   --max-states ${STATES:-320000} ${MORE:-} || test \$? -eq 2" > /dev/null
# The files parallel keeps beside each shard's output are not shards.
"$program" --merge $(ranges | while read -r a b; do echo "$dir/shard-$a.txt"; done)
