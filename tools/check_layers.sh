#!/usr/bin/env bash
# Checks that the libraries link one way, as the layer picture in the README draws them:
# configures the sources into a scratch folder with `cmake --graphviz`, reads every link
# between the project's own targets from the dot file, and fails when one points sideways
# or up a layer, or when the links hold a loop (tsort). Prints the links it read.
# Usage: check_layers.sh <source folder>
set -uo pipefail
source_dir=$(realpath "$1")
scratch=$(mktemp -d /tmp/tollvane-layers-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cmake -S "$source_dir" -B "$scratch" -G Ninja -DTOLLVANE_TESTS=OFF -DTOLLVANE_BENCH=OFF \
    --graphviz="$scratch/layers.dot" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; echo "FAIL: the sources do not configure"; exit 1; }

# Each target's layer: a library may link only targets of a lower layer.
declare -A layer=(
    [platform_system]=0
    [platform]=1 [resources]=1 [rules]=1
    [platform_qt]=2 [platform_testing]=2 [savegame]=2 [table]=2
    [solver]=3 [shell]=3
    [tollvane]=4 [tollvane-solve]=4
)

# The dot file ends each link with a comment that names both ends: // from -> to
links=$(sed -n 's|^ *"node[0-9]*" -> "node[0-9]*".*// \(.*\) -> \(.*\)$|\1 \2|p' "$scratch/layers.dot")
own=()
status=0
while read -r from to; do
    [[ -n ${layer[$from]:-} ]] || continue
    [[ $to == *::* || $to == /* ]] && continue  # Qt, xcb, threads: outside the project
    if [[ -z ${layer[$to]:-} ]]; then
        echo "FAIL: $from links $to, which has no layer here"
        status=1
        continue
    fi
    own+=("$from $to")
    echo "$from -> $to"
    if ((layer[$to] >= layer[$from])); then
        echo "FAIL: $from (layer ${layer[$from]}) links $to (layer ${layer[$to]})"
        status=1
    fi
done <<<"$links"

# A file that could not be read gives no links, and nothing would fail: the game's own
# links must be there.
for wanted in "shell savegame" "savegame rules" "rules platform_system" "tollvane-solve solver"; do
    printf '%s\n' "${own[@]}" | grep -qx "$wanted" || { echo "FAIL: no link $wanted read"; status=1; }
done
if ! printf '%s\n' "${own[@]}" | tsort >/dev/null 2>"$scratch/tsort.log"; then
    echo "FAIL: the links hold a loop:"
    cat "$scratch/tsort.log"
    status=1
fi
((status == 0)) && echo "PASS: ${#own[@]} links, all one way"
exit $status
