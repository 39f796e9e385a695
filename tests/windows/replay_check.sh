#!/usr/bin/env bash
# Same game, bit for bit, on Windows: runs zuvo-replay natively and zuvo-replay.exe under Wine
# on the same scripts and seeds and compares what they give (tests/replay/identity.sh). Both
# do their floating point the same way: SSE2 scalar arithmetic, never the x87 unit, and no
# fused multiply-add contraction (cmake/toolchains/mingw-w64.cmake; the native x86-64 build
# has no FMA to contract to).
# Exits non-zero on any difference. Takes the builds as they are (scripts/stages/windows.sh
# makes them) and the Wine prefix from WINEPREFIX.
#
#   tests/windows/replay_check.sh [--native DIR] [--windows DIR]   # defaults: build/, build-windows/
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
options_common_take "$@"
[ "$#" -eq "$options_taken" ] || { echo "usage: $0 [--native DIR] [--windows DIR]" >&2; exit 2; }

scratch_make
. "$zuvo_root/tests/replay/identity.sh"
replay_identity "$work" "$native" windows wine "$windows/zuvo-replay.exe"
