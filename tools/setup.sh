#!/usr/bin/env bash
# Installs the Debian packages Zuvo needs to build, test and run, when any are missing.
# Shared by run.sh and test.sh; safe to run again (installs nothing when all are present).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libsdl2-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev nlohmann-json3-dev
  xvfb xdotool x11-utils imagemagick python3
  dpkg-dev file lintian desktop-file-utils appstream man-db
  chromium
  emscripten binaryen node-acorn
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
