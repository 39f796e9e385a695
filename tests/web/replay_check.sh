#!/usr/bin/env bash
# Same game, bit for bit: runs zuvo-replay natively and built to WebAssembly (under node) on
# the same scripts and seeds and compares what they give (tests/replay/identity.sh).
# Exits non-zero on any difference. Builds what it needs first.
#
#   tests/web/replay_check.sh [--native DIR]      # native build (default build/); web: build-web/
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
options_common_take "$@"
shift "$options_taken"

"$zuvo_root/scripts/web_build.sh" --native "$native" zuvo-replay >/dev/null
cmake --build "$native" -j"$jobs" --target zuvo-replay zuvo_data >/dev/null

scratch_make
. "$zuvo_root/tests/replay/identity.sh"
replay_identity "$work" "$native" wasm node --no-experimental-fetch "$web/zuvo-replay.js"
