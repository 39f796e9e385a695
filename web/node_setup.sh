#!/usr/bin/env bash
# Makes sure the page's test and benchmark can drive Chromium: npm (Debian's, when the
# machine has none) and playwright-core in web/node_modules as web/package-lock.json pins it.
set -euo pipefail
web="$(cd "$(dirname "$0")" && pwd)"
if ! command -v npm >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends npm
fi
if [ ! -f "$web/node_modules/playwright-core/package.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund)
fi
