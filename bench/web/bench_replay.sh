#!/usr/bin/env bash
# The timedemo natively and built to WebAssembly under node, in one run: the same steered
# play (Start Game, the autopilot, seed 7) for FRAMES frames, ROUNDS times each, taking
# turns; prints the frames per second of every run, the best of each and their ratio
# (goal: the WebAssembly build at least half as fast as the native one). Builds what it needs.
#
#   bench/web/bench_replay.sh [--native DIR] [FRAMES [ROUNDS]]     # defaults: build/, 5000, 3
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
options_common_take "$@"
shift "$options_taken"
frames="${1:-5000}"
rounds="${2:-3}"

"$zuvo_root/scripts/web_build.sh" --native "$native" zuvo-replay >/dev/null
cmake --build "$native" -j"$jobs" --target zuvo-replay zuvo_data >/dev/null

scratch_make
ln -s "$native"/data/*.bmp "$native"/data/*.wav "$work/"

# timedemo PROGRAM...: the frames per second the run reports.
timedemo() {
  rm -f "$work/score" "$work/floor" "$work/Round"
  "$@" --data "$work" --script "$zuvo_root/tests/replay/start.jsonl" --seed 7 --autopilot \
    --frames "$frames" --timedemo 2>&1 >/dev/null | sed -n 's/.*: \([0-9.]*\) frames per second/\1/p'
}

best_native=0
best_wasm=0
for round in $(seq "$rounds"); do
  n=$(timedemo "$native/zuvo-replay")
  w=$(timedemo node --no-experimental-fetch "$web/zuvo-replay.js")
  echo "round $round: native $n, wasm $w frames per second"
  best_native=$(awk -v a="$best_native" -v b="$n" 'BEGIN { print (b > a ? b : a) }')
  best_wasm=$(awk -v a="$best_wasm" -v b="$w" 'BEGIN { print (b > a ? b : a) }')
done
awk -v n="$best_native" -v w="$best_wasm" -v f="$frames" 'BEGIN {
  printf "best of each, %d frames: native %.1f, wasm %.1f frames per second: wasm at %.0f%% of native (goal: 50%%)\n",
         f, n, w, 100 * w / n }'
