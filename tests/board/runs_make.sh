#!/usr/bin/env bash
# Makes COUNT distinct run files in OUT for the board's tests and benchmarks: zuvo-replay
# plays the game on the build's data, one seed each, and the game records the run.
#   tests/board/runs_make.sh BUILD OUT COUNT [FRAMES [FIRST_SEED]]
# With FRAMES the autopilot steers for that many frames (a five-minute run: 18000); without,
# the figure falls at once (short runs). Seeds run from FIRST_SEED (1) on; runs already in OUT
# are kept.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
count=$3
frames=${4:-}
first=${5:-1}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script="$work/script.jsonl"
end=$(( ${frames:-540} + 60 ))
printf '{"frame": 1, "move": [130, 230]}\n{"frame": 3, "press": [1]}\n{"frame": 5, "release": [1]}\n{"frame": %d, "down": [1]}\n' \
  "$end" >"$script"
pilot=()
[ -n "$frames" ] && pilot=(--autopilot)
for seed in $(seq "$first" $((first + count - 1))); do
  [ -e "$out/$seed.run" ] && continue
  dir="$work/$seed"
  mkdir "$dir"
  ln -s "$build"/data/*.bmp "$build"/data/*.wav "$dir/"
  "$build/zuvo-replay" --data "$dir" --script "$script" --seed "$seed" "${pilot[@]}" >/dev/null
  mv "$dir/last.run" "$out/$seed.run"
  rm -rf "$dir"
done
