#!/usr/bin/env bash
# Installs the Debian packages Zuvo needs, when any are missing: always what building and
# playing the game needs, and for each GROUP named what that needs besides. Safe to run
# again (installs nothing when all are present).
#
#   setup/setup.sh [GROUP...]
#     web       the web version (Emscripten; the page is served by python3)
#     test      the native tests: GoogleTest, benchmarks, the end-to-end test's X server,
#               the fuzzers' clang
#     browser   the page's tests: Chromium (npm comes with scripts/node_setup.sh)
#     package   the Debian package's checks
#     windows   the Windows build and its tests: MinGW-w64 and Wine
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"

packages=(build-essential cmake ninja-build pkg-config
          libsdl2-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libpng-dev)
for group in "$@"; do
  case "$group" in
    web) packages+=(emscripten binaryen node-acorn python3) ;;
    test) packages+=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
                     nlohmann-json3-dev xvfb xdotool x11-utils imagemagick python3) ;;
    browser) packages+=(chromium) ;;
    package) packages+=(dpkg-dev file lintian desktop-file-utils appstream man-db) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev googletest
                        xvfb xdotool) ;;
    *) echo "setup.sh: no package group '$group'" >&2; exit 2 ;;
  esac
done
packages_install "${packages[@]}"
