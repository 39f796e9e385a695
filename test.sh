#!/usr/bin/env bash
# Installs what is missing, builds Zuvo and runs every test; non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh

jobs=2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 600
