#!/usr/bin/env bash
# Makes sure the page's test and benchmark can drive Chromium: npm (Debian's, when the
# machine has none) and playwright-core in web/node_modules as web/package-lock.json pins it.
set -euo pipefail
web="$(cd "$(dirname "$0")" && pwd)"
. "$web/../setup/common.sh"
command -v npm >/dev/null || packages_install npm
if [ ! -f "$web/node_modules/playwright-core/package.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund)
fi
