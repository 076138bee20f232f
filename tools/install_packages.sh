#!/usr/bin/env bash
# Installs the Debian packages named in the given lists that are missing here (through sudo
# when not root). A list has one name a line; '#' starts a comment line.
# Usage: tools/install_packages.sh LIST...
set -euo pipefail

wanted=$(cat "$@" | grep -v '^\s*#' | grep -v '^\s*$' | sort -u)
missing=()
for pkg in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
