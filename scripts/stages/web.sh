#!/usr/bin/env bash
# The web stage: builds the web version (scripts/web_build.sh) beside the native build, then
# plays its page in headless Chromium (its controls on every screen size
# tests/web/layout_test.js, tests/web/page_test.js, its runs tests/web/runs_test.js, as an
# installed and offline game tests/web/offline_test.js, on an emulated phone
# tests/web/phone_test.js, and with a gamepad and the speaker button tests/web/pad_test.js)
# against a local server on 127.0.0.1 serving a copy of the page (the offline test rebuilds
# it as a new version), and checks the WebAssembly replay tool against the native one
# (tests/web/replay_check.sh). Installs npm when missing and playwright-core
# (scripts/node_setup.sh).
#
#   scripts/stages/web.sh [--native DIR]      # native build: build/ unless given; web: build-web/
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
options_common_take "$@"
shift "$options_taken"

# zuvo-replay is a test tool: the player's build (./run.sh's) leaves it out.
(cd "$zuvo_root" && cmake --preset native -B "$native" >/dev/null)
"$zuvo_root/scripts/web_build.sh" --native "$native"
cmake --build "$native" -j"$jobs" --target zuvo-replay zuvo_data
"$zuvo_root/scripts/node_setup.sh"

page="$web/web"
tests="$zuvo_root/tests/web"
scratch_make
cp -r "$page" "$work/site"
page_serve "$work/site" 8100
node "$tests/layout_test.js" "http://127.0.0.1:$port/" "$work"
node "$tests/page_test.js" "http://127.0.0.1:$port/" "$native/zuvo-replay" "$native/data" "$work"
node "$tests/runs_test.js" "http://127.0.0.1:$port/" "$native/zuvo-replay" "$native/data" "$work"
node "$tests/offline_test.js" "http://127.0.0.1:$port/" "$work/site" "$work/server.log" "$zuvo_root/web" "$work"
node "$tests/phone_test.js" "http://127.0.0.1:$port/" "$native/zuvo-replay" "$native/data" "$work"
node "$tests/pad_test.js" "http://127.0.0.1:$port/" "$work"

# The same game bit for bit: zuvo-replay natively and as WebAssembly under node.
"$tests/replay_check.sh" --native "$native"
