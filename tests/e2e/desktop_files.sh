#!/usr/bin/env bash
# The menu entry and the software-centre metadata are valid as the desktop reads them, the
# metadata also when the validator may use the network (nothing in it that cannot be
# fetched), and an icon is there for every size the menus and panels ask for.
# Usage: desktop_files.sh <source folder>
set -uo pipefail
source_dir=$(realpath "$1")
for tool in appstreamcli desktop-file-validate identify; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
status=0
desktop-file-validate "$source_dir/resources/tollvane.desktop" || { echo "FAIL: desktop entry"; status=1; }
appstreamcli validate "$source_dir/resources/invalid.tollvane.tollvane.metainfo.xml" ||
    { echo "FAIL: AppStream metadata"; status=1; }
for size in 48 128 256; do
    [[ $(identify -format '%wx%h' "$source_dir/resources/icons/tollvane-$size.png" 2>/dev/null) == "${size}x$size" ]] ||
        { echo "FAIL: no $size-pixel icon"; status=1; }
done
((status == 0)) && echo "PASS: desktop entry, metadata and icons"
exit $status
