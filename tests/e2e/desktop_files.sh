#!/usr/bin/env bash
# The menu entry and the software-centre metadata are valid as the desktop reads them, the
# metadata also when the validator may use the network (nothing in it that cannot be
# fetched), and an icon is there for every size the menus and panels ask for, drawn at that
# size: only the game's 16 colours, every pixel opaque or clear (a picture scaled from
# another size would show blended colours and half-clear edges). With a build folder, the
# install puts each size where the desktop looks, share/icons/hicolor/NxN/apps.
# Usage: desktop_files.sh <source folder> [build folder]
set -uo pipefail
source_dir=$(realpath "$1")
build_dir=${2:-}
for tool in appstreamcli desktop-file-validate identify convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
sizes=(16 22 24 32 48 64 128 256)
status=0
fault() { echo "FAIL: $*"; status=1; }
desktop-file-validate "$source_dir/resources/tollvane.desktop" || fault "desktop entry"
appstreamcli validate "$source_dir/resources/invalid.tollvane.tollvane.metainfo.xml" || fault "AppStream metadata"

# check_icon FILE SIZE
check_icon() {
    local colours alphas
    [[ $(identify -format '%wx%h' "$1" 2>/dev/null) == "$2x$2" ]] || { fault "$1 is missing or not $2 pixels square"; return; }
    colours=$(convert "$1" -alpha off -format '%k' info:)
    alphas=$(convert "$1" -alpha extract -format '%k' info:)
    ((colours <= 16 && alphas <= 2)) || fault "$1 is blended ($colours colours, $alphas levels of clearness)"
}
for size in "${sizes[@]}"; do
    if ((size == 64)); then
        check_icon "$source_dir/resources/art/tollvane.png" 64
    else
        check_icon "$source_dir/resources/icons/tollvane-$size.png" "$size"
    fi
done
if [[ -n $build_dir ]]; then
    prefix=$(mktemp -d /tmp/tollvane-install-XXXXXX)
    trap 'rm -rf "$prefix"' EXIT
    cmake --install "$build_dir" --prefix "$prefix" >"$prefix.log" 2>&1 || fault "cmake --install: $(tail -n 3 "$prefix.log")"
    rm -f "$prefix.log"
    for size in "${sizes[@]}"; do
        check_icon "$prefix/share/icons/hicolor/${size}x$size/apps/tollvane.png" "$size"
    done
    extra=$(find "$prefix/share/icons" -name '*.png' | grep -cv "/hicolor/[0-9]*x[0-9]*/apps/tollvane.png$")
    ((extra == 0)) || fault "the install puts $extra other pictures among the icons"
fi
((status == 0)) && echo "PASS: desktop entry, metadata and icons at ${sizes[*]} pixels"
exit $status
