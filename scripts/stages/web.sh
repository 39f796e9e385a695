#!/usr/bin/env bash
# The web page in headless Chromium (web/page_test.js, as an installed and offline game
# web/offline_test.js, and on an emulated phone web/phone_test.js) against a local server on
# 127.0.0.1 serving a copy of the page (the offline test rebuilds it as a new version):
# needs the web build (web/build.sh) and the native build's zuvo-replay and data. Installs
# npm when missing and playwright-core into web/node_modules from web/package-lock.json.
#
#   web/test.sh [--native DIR]      # native build: build/ unless given; web: build-web/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/web/common.sh"
native_dir_take "$@"
shift "$native_taken"
page="$web/web"
[ -f "$page/zuvo.js" ] || { echo "web/test.sh: no web build in $page (run web/build.sh)" >&2; exit 1; }
# zuvo-replay is a test tool: the player's build (./run.sh's) leaves it out.
cmake --preset native -B "$native" >/dev/null
cmake --build "$native" -j2 --target zuvo-replay zuvo_data

"$root/web/node_setup.sh"

scratch_make
cp -r "$page" "$work/site"
page_serve "$work/site" 8100
node "$root/web/page_test.js" "http://127.0.0.1:$port/" "$native/zuvo-replay" "$native/data" "$work"
node "$root/web/offline_test.js" "http://127.0.0.1:$port/" "$work/site" "$work/server.log" "$root/web" "$work"
node "$root/web/phone_test.js" "http://127.0.0.1:$port/" "$native/zuvo-replay" "$native/data" "$work"

# The same game bit for bit: zuvo-replay natively and as WebAssembly under node.
"$root/web/replay_check.sh" --native "$native"
