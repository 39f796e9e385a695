#!/usr/bin/env bash
# Installs what is missing, builds the game and its data (nothing else), and starts the game
# in its data directory, where the record files are kept too. With --web: builds the web
# version and serves its page on http://127.0.0.1:8000/ (or the next free port). With
# --board: builds the board server and starts it on SQLite (build/board/), on
# http://127.0.0.1:8080/ unless options after --board say otherwise (zuvo-board --help).
# With --web --board: both, the board serving the web version's page under /play/, where the
# page finds the board at its own address.
#
#   ./run.sh [--web | --board [OPTION VALUE]... | --web --board [OPTION VALUE]...]
set -euo pipefail
cd "$(dirname "$0")"

board_build() {
  cmake --preset game -DZUVO_BOARD=ON >/dev/null
  cmake --build build -j"$(nproc)" --target zuvo-board
}

if [ "${1:-}" = "--web" ] && [ "${2:-}" = "--board" ]; then
  shift 2
  setup/setup.sh web board
  board_build
  scripts/web_build.sh zuvo_web_page
  exec build/zuvo-board --data-dir build/board --web-dir "${ZUVO_WEB_BUILD:-build-web}/web" "$@"
fi

if [ "${1:-}" = "--web" ]; then
  shift
  setup/setup.sh web
  exec scripts/web_serve.sh "$@"
fi

if [ "${1:-}" = "--board" ]; then
  shift
  setup/setup.sh board
  board_build
  exec build/zuvo-board --data-dir build/board "$@"
fi

setup/setup.sh
cmake --preset game >/dev/null
cmake --build build -j"$(nproc)" --target zuvo

cd build/data
exec ../zuvo "$@"
