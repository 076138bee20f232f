#!/usr/bin/env bash
# docs/winnability/winnability.png from the committed rows alone (their bitsets, .passes and
# .inferred), so the plot always shows what the table holds; then fails if the counts in
# docs/winnability.md are not the same (committed_rows.py --check).
# Usage: bench/winnability/plot.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
doc="$here/docs/winnability"
"$here/tools/install_packages.sh" "$here/tools/bench-packages.txt" >&2
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
python3 "$here/bench/winnability/committed_rows.py" "$doc" --plot "$data" > /dev/null
# The passes the rows' lines run to: as many as the table has had.
passes=$(wc -l < "$data/rule0.left")
gnuplot -e "DATA='$data'; OUT='$doc/winnability.png'; PASSES=$passes" "$here/bench/winnability/plot.gp"
python3 "$here/bench/winnability/committed_rows.py" "$doc" --check "$here/docs/winnability.md"
