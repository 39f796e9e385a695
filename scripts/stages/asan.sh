#!/usr/bin/env bash
# The asan stage: the native tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/); leaks are checked at every exit. With --quick all but the end-to-end tests.
#
#   scripts/stages/asan.sh [--quick]
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
preset_tests asan "$@"
