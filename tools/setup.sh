#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing (through sudo when not
# root), then configures and builds the game into the given build directory.
# Usage: tools/setup.sh BUILD_DIR [extra cmake options...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?build directory}"
shift

"$here/tools/install_packages.sh" "$here/tools/packages.txt"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$(nproc)"
