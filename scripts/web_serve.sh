#!/usr/bin/env bash
# Builds the web version (scripts/web_build.sh) and serves its page on this machine only, at
# http://127.0.0.1:8000/ or, when that port is taken, the next free one; Ctrl+C stops it.
#
#   scripts/web_serve.sh [--native DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
"$zuvo_root/scripts/web_build.sh" "$@" zuvo_web_page
echo "Zuvo in the browser, at the address below:"
exec python3 -u "$zuvo_root/scripts/page_server.py" "$web/web" 8000
