#!/usr/bin/env bash
# Installs what is missing, builds the game and its data (nothing else), and starts the game
# in its data directory, where the record files are kept too. With --web: builds the web
# version and serves its page on http://127.0.0.1:8000/ (or the next free port).
#
#   ./run.sh [--web]
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  setup/setup.sh web
  exec scripts/web_serve.sh "$@"
fi

setup/setup.sh
cmake --preset game >/dev/null
cmake --build build -j"$(nproc)" --target zuvo

cd build/data
exec ../zuvo "$@"
