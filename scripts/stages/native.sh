#!/usr/bin/env bash
# The native stage: the native build (build/) and its unit, game, tool and end-to-end tests,
# the fuzzers' replays and a short soak; with --quick all but the end-to-end tests.
#
#   scripts/stages/native.sh [--quick]
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
preset_tests native "$@"
