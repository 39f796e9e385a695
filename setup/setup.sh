#!/usr/bin/env bash
# Installs the Debian packages Zuvo needs, when any are missing: always what building and
# playing the game needs, and for each GROUP named what that needs besides. Safe to run
# again (installs nothing when all are present).
#
#   setup/setup.sh [GROUP...]
#     web       the web version (Emscripten; the page is served by python3)
#     test      the native tests: GoogleTest, benchmarks, the end-to-end test's X server,
#               the fuzzers' clang, ccache for the test builds
#     browser   the page's tests: Chromium (npm comes with scripts/node_setup.sh)
#     package   the Debian package's checks
#     windows   the Windows build and its tests: MinGW-w64 and Wine
#     board     the board server (HTTP, SQLite, PostgreSQL's client) and what its tests and
#               benchmarks run: PostgreSQL, wrk, nginx
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"

packages=(build-essential cmake ninja-build pkg-config
          libsdl2-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libpng-dev
          libcurl4-openssl-dev nlohmann-json3-dev)
for group in "$@"; do
  case "$group" in
    web) packages+=(emscripten binaryen node-acorn python3) ;;
    test) packages+=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
                     xvfb xdotool x11-utils imagemagick python3 ccache) ;;
    browser) packages+=(chromium) ;;
    package) packages+=(dpkg-dev file lintian desktop-file-utils appstream man-db) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev googletest
                        xvfb xdotool) ;;
    board) packages+=(libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev nlohmann-json3-dev
                      postgresql wrk nginx-light python3) ;;
    *) echo "setup.sh: no package group '$group'" >&2; exit 2 ;;
  esac
done
packages_install "${packages[@]}"
