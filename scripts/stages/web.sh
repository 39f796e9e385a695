#!/usr/bin/env bash
# The web stage: builds the web version (scripts/web_build.sh) beside the native build, then
# plays its page in headless Chromium (its controls on every screen size
# tests/web/layout_test.js, tests/web/page_test.js, its runs tests/web/runs_test.js, as an
# installed and offline game tests/web/offline_test.js, on an emulated phone
# tests/web/phone_test.js, and with a gamepad and the speaker button tests/web/pad_test.js)
# against a local server on 127.0.0.1 serving a copy of the page (the offline test rebuilds
# it as a new version), and with a board that serves the same copy (tests/web/board_test.js),
# and checks the WebAssembly replay tool against the native one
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
# The same page served by a board (SQLite in the scratch folder), beside the plain one.
cmake --build "$native" -j"$jobs" --target zuvo-board
"$native/zuvo-board" --port 0 --database "$work/board.sqlite" --data-dir "$work/board" \
  --game-data "$native/data" --web-dir "$work/site" --workers 1 --flood 0 >"$work/board.out" &
board=$!
on_exit 'process_end "$board"'
deadline=$((SECONDS + 30))
until grep -q serving "$work/board.out"; do
  kill -0 "$board" && [ "$SECONDS" -lt "$deadline" ] || { echo "web: zuvo-board did not start" >&2; exit 1; }
  sleep 0.1
done
board_url="http://$(grep -o '127\.0\.0\.1:[0-9]*' "$work/board.out" | head -n1)/"
node "$tests/board_test.js" "$board_url" "http://127.0.0.1:$port/" "$native/zuvo-replay" "$native/data" \
  "$zuvo_root/tests/game/runs" "$work"
process_end "$board"
node "$tests/offline_test.js" "http://127.0.0.1:$port/" "$work/site" "$work/server.log" "$zuvo_root/web" "$work"
node "$tests/phone_test.js" "http://127.0.0.1:$port/" "$native/zuvo-replay" "$native/data" "$work"
node "$tests/pad_test.js" "http://127.0.0.1:$port/" "$work"

# The same game bit for bit: zuvo-replay natively and as WebAssembly under node.
"$tests/replay_check.sh" --native "$native"
