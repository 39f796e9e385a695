#!/usr/bin/env bash
# Installs what is missing, builds Zuvo, generates its data and starts the game in its
# data directory (where the record files are kept too). With --web: builds the web version
# and serves its page on http://127.0.0.1:8000/ (or the next free port).
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
if [ "${1:-}" = "--web" ]; then
  shift
  exec web/serve.sh "$@"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2

cd build/data
exec ../zuvo "$@"
