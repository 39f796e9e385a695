#!/usr/bin/env bash
# Installs what is missing, builds the game and its data (nothing else), and starts the game
# in its data directory, where the record files are kept too. With --web: builds the web
# version and serves its page on http://127.0.0.1:8000/ (or the next free port). With
# --board: builds the board server and starts it on SQLite (build/board/), on
# http://127.0.0.1:8080/ unless options after --board say otherwise (zuvo-board --help).
#
#   ./run.sh [--web | --board [OPTION VALUE]...]
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  setup/setup.sh web
  exec scripts/web_serve.sh "$@"
fi

if [ "${1:-}" = "--board" ]; then
  shift
  setup/setup.sh board
  cmake --preset game -DZUVO_BOARD=ON >/dev/null
  cmake --build build -j"$(nproc)" --target zuvo-board
  exec build/zuvo-board --data-dir build/board "$@"
fi

setup/setup.sh
cmake --preset game >/dev/null
cmake --build build -j"$(nproc)" --target zuvo

cd build/data
exec ../zuvo "$@"
