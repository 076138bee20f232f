#!/usr/bin/env bash
# Builds the Debian package of the last commit into dist/ (the test suite runs inside the
# build) and checks it with lintian, which must find no error and no warning.
# Usage: tools/package.sh [--twice]
#   --twice: build the same commit a second time, in another folder, and check that the
#            packages come out byte for byte the same.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
twice=no
case "${1:-}" in
  "") ;;
  --twice) twice=yes ;;
  *) echo "usage: tools/package.sh [--twice]" >&2; exit 2 ;;
esac

"$here/tools/install_packages.sh" "$here/tools/packages.txt" "$here/tools/package-packages.txt"

# The package is built from a clean export of the commit, so that files not committed and
# build folders never leak into it; its timestamps all come from the commit.
commit=$(git -C "$here" rev-parse HEAD)
if [ -n "$(git -C "$here" status --porcelain --untracked-files=no)" ]; then
  echo "package.sh: building commit ${commit:0:12}; changes not committed are left out"
fi
SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
version=$(git -C "$here" show "$commit:debian/changelog" | dpkg-parsechangelog -l - -S Version)
arch=$(dpkg --print-architecture)
work="$here/build-package"
dist="$here/dist"

# build_in FOLDER: exports the commit to FOLDER/tollvane-VERSION and builds the package
# there; dpkg-buildpackage leaves the .deb files in FOLDER.
build_in() {
  rm -rf "$1"
  mkdir -p "$1"
  git -C "$here" archive --format=tar --prefix="tollvane-$version/" "$commit" | tar -x -C "$1"
  (cd "$1/tollvane-$version" && dpkg-buildpackage -us -uc -b -j"$(nproc)")
}

build_in "$work/first"
rm -rf "$dist"
mkdir -p "$dist"
cp "$work/first"/*.deb "$work/first"/*.buildinfo "$work/first"/*.changes "$dist"/

if [ "$twice" = yes ]; then
  build_in "$work/second"
  same=yes
  for deb in "$work/first"/*.deb; do
    if cmp "$deb" "$work/second/$(basename "$deb")"; then
      echo "reproducible: $(basename "$deb") $(sha256sum <"$deb" | cut -d' ' -f1)"
    else
      same=no
      echo "NOT reproducible: $(basename "$deb") differs between the two builds"
    fi
  done
  [ "$same" = yes ] || exit 1
fi
rm -rf "$work"

# The game's package and its debug symbols' package.
echo "== lintian"
lintian --display-info --fail-on error,warning "$dist"/*.deb
echo "package.sh: $dist/tollvane_${version}_${arch}.deb is built and lintian-clean"
