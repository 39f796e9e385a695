#!/usr/bin/env bash
# The Windows stage: cross-builds Zuvo with the windows preset and, under Wine in a prefix
# made for this run, runs the platform, engine and game tests, the replay identity with the
# native tool and zuvo.exe's own checks (end to end on Xvfb, the zip, the import table).
# Prints each step's time. Non-zero exit on any failure.
#
#   scripts/stages/windows.sh [--native DIR]     # the native build that gives the data (default build/)
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
options_common_take "$@"
cd "$zuvo_root"
started=$SECONDS

# timed NAME COMMAND...: runs the command, then says how long it took.
timed() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  echo "windows stage: $name took $((SECONDS - start)) s"
}

# The host tools' outputs the cross build takes: the baked glyphs, the data, the icon; and
# the native replay tool and game the Windows ones are compared with.
native_parts() {
  cmake --preset native -B "$native" >/dev/null
  cmake --build "$native" -j"$jobs" --target zuvo_font_glyphs zuvo_data zuvo_icons zuvo-replay zuvo
}

cross_build() {
  cmake --preset windows -DZUVO_NATIVE_BUILD_DIR="$native" >/dev/null
  cmake --build --preset windows -j"$jobs"
}

# A fresh prefix for this run, kept alive by a persistent server so each program starts in
# about a second instead of many; without Wine's .NET and browser installers. The server
# starts first: one started after wineboot would find wineboot's still running and fail.
wine_prefix_make() {
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPREFIX="$(mktemp -d)"
  on_exit wine_prefix_remove
  wineserver -p
  wineboot -i >/dev/null 2>&1
}

wine_prefix_remove() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

timed "native parts" native_parts
timed "cross build" cross_build
timed "Wine prefix" wine_prefix_make
timed "tests under Wine" ctest --preset windows -j"$jobs"
timed "replay identity" tests/windows/replay_check.sh --native "$native" --windows "$windows"
timed "zuvo.exe checks" tests/windows/zuvo_exe_check.sh --windows "$windows" --native "$native"
echo "windows stage: all took $((SECONDS - started)) s"
