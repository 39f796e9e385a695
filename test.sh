#!/usr/bin/env bash
# Installs what is missing, builds Zuvo and runs its tests; a non-zero exit on any failure.
# With no stage named, every stage runs, in this order (CI runs them all); each is a script
# in scripts/stages/ that also runs on its own. Prints each stage's time at the end.
#
#   ./test.sh [--quick] [STAGE...]
#     native    the native build: unit, game, tool and end-to-end tests, the fuzzers'
#               replays, a short soak (--quick: all but the end-to-end tests)
#     board     the board server on SQLite and on a PostgreSQL started for it, its page
#     web       the web version in node and headless Chromium, against the native game
#     package   the Debian package: its checks, then installed, played and removed
#     asan      the native tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#               (--quick: all but the end-to-end tests)
#     fuzz      each fuzzer for a short while over its corpus
#     windows   zuvo.exe cross-built with MinGW-w64; its tests and checks under Wine
#
# Builds use as many jobs as the machine has processors (ZUVO_JOBS sets another number).
set -euo pipefail
. "$(dirname "$0")/scripts/lib.sh"
all_stages=(native board web package asan fuzz windows)

stages=()
quick=()
for argument in "$@"; do
  case "$argument" in
    --quick) quick=(--quick) ;;
    --*) stages+=("${argument#--}") ;;
    *) stages+=("$argument") ;;
  esac
done
[ ${#stages[@]} -eq 0 ] && [ ${#quick[@]} -eq 1 ] && stages=(native)
[ ${#stages[@]} -eq 0 ] && stages=("${all_stages[@]}")

groups=()
for stage in "${stages[@]}"; do
  case "$stage" in
    native) groups+=(test board) ;;
    asan|fuzz) groups+=(test) ;;
    board) groups+=(test board browser) ;;
    web) groups+=(test web browser board) ;;
    package) groups+=(test package) ;;
    windows) groups+=(test windows) ;;
    *) echo "test.sh: no stage '$stage' (stages: ${all_stages[*]})" >&2; exit 2 ;;
  esac
done
"$zuvo_root/setup/setup.sh" "${groups[@]}"

# The trees compile through ccache (installed with the test group), so a tree built again
# from scratch (a clean clone, another checkout) takes what an earlier build compiled. CMake
# takes these on a tree's first configure; a launcher already set is kept.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi

# Each stage's time, said at the end whether the run passed or not.
times=()
times_say() {
  local line
  echo "== test.sh: stage times"
  for line in "${times[@]}" "$(printf '%-8s %5d s' all "$SECONDS")"; do echo "  $line"; done
}
on_exit times_say

for stage in "${stages[@]}"; do
  echo "== test.sh: $stage"
  options=()
  case "$stage" in
    native|asan) options=("${quick[@]}") ;;
  esac
  start=$SECONDS
  status=0
  "$zuvo_root/scripts/stages/$stage.sh" "${options[@]}" || status=$?
  verdict=""
  [ "$status" -eq 0 ] || verdict="  FAILED"
  times+=("$(printf '%-8s %5d s%s' "$stage" $((SECONDS - start)) "$verdict")")
  [ "$status" -eq 0 ] || exit "$status"
done
