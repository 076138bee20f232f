#!/usr/bin/env bash
# The third rule has one name wherever a person reads it: "Lane & Row". The dialog template
# writes "Lane && Row" because a single ampersand there would mark a mnemonic; nothing a
# person reads may show that escape.
# Usage: rule_names.sh <source folder>
set -uo pipefail
source_dir=$(realpath "$1")
status=0
files=(README.md docs/tollvane.6 resources/tollvane.hlp resources/tollvane.desktop
    resources/invalid.tollvane.tollvane.metainfo.xml debian/control debian/changelog)
for file in "${files[@]}"; do
    path=$source_dir/$file
    [[ -f $path ]] || { echo "FAIL: $file is missing"; status=1; continue; }
    # HTML and XML write the ampersand as an entity.
    if sed 's/&amp;/\&/g' "$path" | grep -n 'Lane && Row'; then
        echo "FAIL: $file writes the escaped ampersand"
        status=1
    fi
done
# The rule is named in the places that describe the rules. grep reads to the end (no -q):
# quitting at the first match would cut sed off, and pipefail would count that as a miss.
for file in README.md docs/tollvane.6 resources/tollvane.hlp resources/invalid.tollvane.tollvane.metainfo.xml; do
    sed 's/&amp;/\&/g' "$source_dir/$file" | grep 'Lane & Row' >/dev/null ||
        { echo "FAIL: $file does not name Lane & Row"; status=1; }
done
((status == 0)) && echo "PASS: Lane & Row in ${#files[@]} files a person reads"
exit $status
