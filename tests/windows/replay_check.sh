#!/usr/bin/env bash
# Same game, bit for bit, on Windows: runs zuvo-replay natively and zuvo-replay.exe under Wine
# on the same scripts and seeds and compares what they give (tools/replay/identity.sh). Both
# do their floating point the same way: SSE2 scalar arithmetic, never the x87 unit, and no
# fused multiply-add contraction (cmake/toolchains/mingw-w64.cmake; the native x86-64 build
# has no FMA to contract to).
# Exits non-zero on any difference. Takes the builds as they are (tests/windows/test.sh makes
# them) and the Wine prefix from WINEPREFIX.
#
#   tests/windows/replay_check.sh [--native DIR] [--windows DIR]   # defaults: build/, build-windows/
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$root/build"
windows="$root/build-windows"
while [ $# -gt 0 ]; do
  case "$1" in
    --native) native="$(realpath -m "$2")"; shift 2 ;;
    --windows) windows="$(realpath -m "$2")"; shift 2 ;;
    *) echo "usage: $0 [--native DIR] [--windows DIR]" >&2; exit 2 ;;
  esac
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/tools/replay/identity.sh"
replay_identity "$work" "$native" windows wine "$windows/zuvo-replay.exe"
