#!/usr/bin/env bash
# Installs what is missing, builds Zuvo and runs every test; non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh

jobs=2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 600

# The web version: built with Emscripten beside the native build, its page played in
# headless Chromium against the native game.
web/build.sh
web/test.sh
# The Debian package: lintian, its desktop entry, metainfo and manual page; then installed on
# this machine, played through its desktop entry and removed again.
tools/install/check_package.sh build

# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer, leaks checked
# at every exit; then each fuzzer for a short while over its corpus (fuzz/run.sh).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVO_SANITIZE=ON -DZUVO_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 600
fuzz/run.sh 20
