#!/usr/bin/env bash
# Installs what is missing, builds Zuvo and runs its tests; a non-zero exit on any failure.
# With no stage named, every stage runs, in this order (CI runs them all):
#
#   ./test.sh [--quick] [STAGE...]
#     native    the native build: unit, game, tool and end-to-end tests, the fuzzers'
#               replays, a short soak (--quick: all but the end-to-end tests)
#     board     the board server on SQLite and on a PostgreSQL started for it, its page
#     web       the web version in node and headless Chromium, against the native game
#     package   the Debian package: its checks, then installed, played and removed
#     asan      the native tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#     fuzz      each fuzzer for a short while over its corpus
#     windows   zuvo.exe cross-built with MinGW-w64; its tests and checks under Wine
#
# Builds use as many jobs as the machine has processors (ZUVO_JOBS sets another number).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${ZUVO_JOBS:-$(nproc)}
all_stages=(native board web package asan fuzz windows)

stages=()
quick=0
for argument in "$@"; do
  case "$argument" in
    --quick) quick=1 ;;
    --*) stages+=("${argument#--}") ;;
    *) stages+=("$argument") ;;
  esac
done
[ ${#stages[@]} -eq 0 ] && [ "$quick" -eq 1 ] && stages=(native)
[ ${#stages[@]} -eq 0 ] && stages=("${all_stages[@]}")

groups=()
for stage in "${stages[@]}"; do
  case "$stage" in
    native) groups+=(test board) ;;
    asan|fuzz) groups+=(test) ;;
    board) groups+=(test board browser) ;;
    web) groups+=(test web browser) ;;
    package) groups+=(test package) ;;
    windows) groups+=(test windows) ;;
    *) echo "test.sh: no stage '$stage' (stages: ${all_stages[*]})" >&2; exit 2 ;;
  esac
done
setup/setup.sh "${groups[@]}"

# native_build PRESET: configures and builds the tree the preset names.
native_build() {
  cmake --preset "$1" >/dev/null
  cmake --build "$(preset_dir "$1")" -j"$jobs"
}
preset_dir() {
  case "$1" in native) echo build ;; *) echo "build-$1" ;; esac
}
# tests_run DIR: every test of the tree, or in a quick run all but the end-to-end ones.
tests_run() {
  local exclude=()
  [ "$quick" -eq 1 ] && exclude=(--label-exclude e2e)
  ctest --test-dir "$1" -j"$jobs" --output-on-failure --timeout 600 "${exclude[@]}"
}

stage_native() {
  native_build native
  tests_run build
}
# The board server end to end on both databases, and its page in headless Chromium.
stage_board() {
  native_build native
  tests/board/test.sh build
}
# The web version, built with Emscripten beside the native build, its page played in
# headless Chromium against the native game.
stage_web() {
  cmake --preset native >/dev/null
  web/build.sh
  web/test.sh
}
# The Debian package: lintian, its desktop entry, metainfo and manual page; then installed
# on this machine, played through its desktop entry and removed again.
stage_package() {
  cmake --preset native >/dev/null
  packaging/check_package.sh build
}
# Leaks are checked at every exit.
stage_asan() {
  native_build asan
  tests_run build-asan
}
stage_fuzz() {
  fuzz/run.sh 20
}
# The platform, engine and game tests, the replay against the native tool, and zuvo.exe's
# end-to-end run, zip and imports, all under Wine in a prefix made for the run.
stage_windows() {
  tests/windows/test.sh
}

for stage in "${stages[@]}"; do
  echo "== test.sh: $stage"
  "stage_$stage"
done
