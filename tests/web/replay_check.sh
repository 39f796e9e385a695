#!/usr/bin/env bash
# Same game, bit for bit: runs zuvo-replay natively and built to WebAssembly (under node) on
# the same scripts and seeds and compares what they give (tools/replay/identity.sh).
# Exits non-zero on any difference. Builds what it needs first.
#
#   web/replay_check.sh [--native DIR]      # native build (default build/); web: build-web/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/web/common.sh"
native_dir_take "$@"
shift "$native_taken"

"$root/web/build.sh" --native "$native" zuvo-replay >/dev/null
cmake --build "$native" -j2 --target zuvo-replay zuvo_data >/dev/null

scratch_make
. "$root/tools/replay/identity.sh"
replay_identity "$work" "$native" wasm node --no-experimental-fetch "$web/zuvo-replay.js"
