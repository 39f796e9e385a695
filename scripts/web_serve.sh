#!/usr/bin/env bash
# Builds the web version (web/build.sh) and serves its page on this machine only, at
# http://127.0.0.1:8000/ or, when that port is taken, the next free one; Ctrl+C stops it.
#
#   web/serve.sh [--native DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/web/common.sh"
"$root/web/build.sh" "$@" zuvo_web_page
echo "Zuvo in the browser, at the address below:"
exec python3 -u "$root/web/page_server.py" "$web/web" 8000
