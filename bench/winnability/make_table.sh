#!/usr/bin/env bash
# The six rows of the winnability table from scratch with the solver's default strategy (no
# option that picks a search: the strategy escalates by itself), each row in shards spread by
# GNU parallel; then every verdict held against the committed bitsets.
# Usage: bench/winnability/make_table.sh [BUILD_DIR] [OUT_DIR]
#   ROWS="rule0 rule1 rule2 rule0-movable rule1-movable rule2-movable"  the rows to make
#   FIRST=0 LAST=65535   the seeds of each row     SHARD=4096   seeds a shard
#   SSHLOGIN=1/:         parallel's --sshlogin: one shard at a time here, on all processors
#                        (EACH); '2/:' two at a time, 'host1,host2' other machines, which
#                        need the program at the same path
#   EACH=$(nproc)        --jobs of each shard: its deals at a time and the processors its
#                        wide stages share
#   MORE=""              further options of each shard: limits alone (--max-seconds a deal,
#                        600 by default; --max-memory for the shard's deals together)
# Writes OUT_DIR/ROW.txt (what one --table --stats run over the range prints), the stage lines
# of each shard (OUT_DIR/shards/ROW/*.err), and prints a row's stages summed: the deals that
# reached each, those it decided, their seconds. Exits 1 when a verdict differs from the
# committed bitsets; the seeds the bitsets decide and the run left undecided are listed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
out="${2:-$build/winnability-default}"
rows="${ROWS:-rule0 rule1 rule2 rule0-movable rule1-movable rule2-movable}"
first="${FIRST:-0}"
last="${LAST:-65535}"
shard="${SHARD:-4096}"
each="${EACH:-$(nproc)}"
program="$build/tollvane-solve"

command -v parallel > /dev/null || { echo "make_table.sh: GNU parallel is not installed" >&2; exit 77; }
cmake --build "$build" --target tollvane-solve > /dev/null
ranges() {
  for ((a = first; a <= last; a += shard)); do
    b=$((a + shard - 1))
    echo "$a $((b < last ? b : last))"
  done
}
status=0
for row in $rows; do
  rule="${row:4:1}"
  movable=""
  [[ "$row" == *-movable ]] && movable="--movable"
  dir="$out/shards/$row"
  mkdir -p "$dir"
  start=$(date +%s)
  # A shard whose run ends with a status of 2 (some seeds undecided) has done its work.
  ranges | parallel --colsep ' ' --sshlogin "${SSHLOGIN:-1/:}" \
    "$program --table --rule $rule $movable --first {1} --last {2} --jobs $each --stats ${MORE:-} \
     > $dir/shard-{1}.txt 2> $dir/shard-{1}.err || test \$? -eq 2"
  # shellcheck disable=SC2046  # one file a shard
  "$program" --merge $(ranges | while read -r a b; do echo "$dir/shard-$a.txt"; done) > "$out/$row.txt" || true
  echo "$row: $(( $(date +%s) - start )) s wall, $(tail -1 "$out/$row.txt")"
  python3 - "$here" "$row" "$out/$row.txt" "$dir" <<'EOF' || status=1
import glob, re, sys
here, row, table, shards = sys.argv[1:5]
sys.path.insert(0, f"{here}/bench/winnability")
from bitsets import has, read_bits
won = read_bits(f"{here}/docs/winnability/{row}.won")
lost = read_bits(f"{here}/docs/winnability/{row}.lost")
differ, left = [], []
for line in open(table):
    words = line.split()
    if words[0] == "summary:":
        continue
    seed, verdict = int(words[0]), words[1]
    committed = "winnable" if has(won, seed) else "not-winnable" if has(lost, seed) else "undecided"
    if verdict == "undecided":
        if committed != "undecided":
            left.append(seed)
    elif committed not in ("undecided", verdict):
        differ.append(seed)
stages = {}
pattern = re.compile(r"stage (\d+), (.*): (\d+) deals?, (\d+) decided, ([\d.]+) s")
for err in glob.glob(f"{shards}/*.err"):
    for m in pattern.finditer(open(err).read()):
        s = stages.setdefault(int(m[1]), [m[2], 0, 0, 0.0])
        s[1] += int(m[3]); s[2] += int(m[4]); s[3] += float(m[5])
for number in sorted(stages):
    name, reached, decided, seconds = stages[number]
    print(f"  stage {number}, {name}: {reached} deals, {decided} decided, {seconds:.1f} s, "
          f"{1000 * seconds / reached:.2f} ms a deal")
print(f"  committed verdicts given again: all but {len(left)} left undecided"
      + (f" ({' '.join(map(str, left))})" if left else "")
      + f"; {len(differ)} given the other verdict" + (f" ({' '.join(map(str, differ))})" if differ else ""))
sys.exit(1 if differ else 0)
EOF
done
exit "$status"
