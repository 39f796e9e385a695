#!/usr/bin/env bash
# Makes sure the page's tests and benchmark can drive Chromium: npm (Debian's, when the
# machine has none) and playwright-core in tests/web/node_modules as tests/web's
# package-lock.json pins it.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
command -v npm >/dev/null || packages_install npm
tests_web="$zuvo_root/tests/web"
if [ ! -f "$tests_web/node_modules/playwright-core/package.json" ]; then
  (cd "$tests_web" && npm ci --no-audit --no-fund)
fi
