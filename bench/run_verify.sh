#!/usr/bin/env bash
# What verifying a long run costs: a 20-minute run (72,000 frames, the autopilot steering)
# is recorded once with zuvo-replay and kept in the build's bench-runs/, then `zuvo --verify`
# plays it headless, nothing drawn, ROUNDS times; prints the wall and CPU seconds of each and
# the best (the goal: at most 2 s).
#
#   bench/run_verify.sh [--native DIR] [--frames N] [--rounds K]     # default build/
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"

frames=72000
rounds=3
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) option_common "$@" && shift 2 ||
         { echo "usage: $0 [--native DIR] [--frames N] [--rounds K]" >&2; exit 2; } ;;
  esac
done
[ -x "$native/zuvo" ] && [ -x "$native/zuvo-replay" ] && [ -d "$native/data" ] ||
  { echo "no $native/zuvo, zuvo-replay or data: build first" >&2; exit 1; }

run="$native/bench-runs/$frames.run"
if [ ! -e "$run" ]; then
  scratch_make
  ln -s "$native"/data/*.bmp "$native"/data/*.wav "$work/"
  # "Start Game" is clicked by frame 5 and play begins at frame 6: Escape ends the run after
  # exactly `frames` play frames.
  printf '{"frame": 1, "move": [130, 230]}\n{"frame": 3, "press": [1]}\n{"frame": 5, "release": [1]}\n{"frame": %d, "down": [1]}\n' \
    $((frames + 5)) >"$work/script.jsonl"
  echo "recording a run of $frames frames (once; kept in $run)"
  "$native/zuvo-replay" --data "$work" --script "$work/script.jsonl" --seed 7 --autopilot >/dev/null
  mkdir -p "$native/bench-runs"
  cp "$work/last.run" "$run"
fi

echo "$(stat -c %s "$run") bytes, load average $(cut -d' ' -f1-3 /proc/loadavg)"
best=""
for round in $(seq "$rounds"); do
  start=$(date +%s.%N)
  times=$( { /usr/bin/env time -f "%U %S" "$native/zuvo" --verify "$run" >/dev/null; } 2>&1 | tail -1 )
  wall=$(echo "$(date +%s.%N) - $start" | bc)
  cpu=$(echo "$times" | awk '{print $1 + $2}')
  printf 'round %d: %.2f s wall, %.2f s CPU\n' "$round" "$wall" "$cpu"
  if [ -z "$best" ] || [ "$(echo "$wall < $best" | bc)" = 1 ]; then best=$wall; fi
done
printf 'best: %.2f s wall for %d frames (%.0f frames a second)\n' "$best" "$frames" "$(echo "$frames / $best" | bc -l)"
