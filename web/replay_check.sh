#!/usr/bin/env bash
# Same game, bit for bit: runs zuvo-replay natively and built to WebAssembly (under node) on
# the same scripts and seeds (web/replay/*.jsonl: the game tests' menu, records, credits,
# focus, fall-out and name-entry scripts, plus long runs steered by the autopilot) and
# compares the traces, the texts drawn, the frames' pixel checksums, the record files and the
# exit codes byte for byte.
# Exits non-zero on any difference. Builds what it needs first.
#
#   web/replay_check.sh [--native DIR]      # native build (default build/); web: build-web/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/web/common.sh"
native_dir_take "$@"
shift "$native_taken"
scripts="$root/web/replay"

"$root/web/build.sh" --native "$native" zuvo-replay >/dev/null
cmake --build "$native" -j2 --target zuvo-replay zuvo_data >/dev/null

# name|script|options
runs=(
  "shell|shell.jsonl|--frames 600 --seed 7"
  "focus|focus.jsonl|--frames 600 --seed 7"
  "fall|start.jsonl|--frames 1000 --seed 7"
  "name|name.jsonl|--frames 700 --seed 7"
  "steered|start.jsonl|--frames 3000 --seed 7 --autopilot"
  "steered-long|start.jsonl|--frames 12000 --seed 3 --autopilot"
  "steered-seed-11|start.jsonl|--frames 6000 --seed 11 --autopilot"
)

scratch_make

# replay KIND NAME SCRIPT OPTIONS...: one run in a fresh working directory with the data.
replay() {
  local kind="$1" name="$2" script="$3"
  shift 3
  local dir="$work/$name/$kind"
  mkdir -p "$dir/data"
  ln -s "$native"/data/*.bmp "$native"/data/*.wav "$dir/data/"
  local program=("$native/zuvo-replay")
  [ "$kind" = wasm ] && program=(node --no-experimental-fetch "$web/zuvo-replay.js")
  local status=0
  "${program[@]}" --data "$dir/data" --script "$scripts/$script" --trace "$dir/trace.jsonl" \
    --texts "$dir/texts.jsonl" --sums "$dir/sums.txt" "$@" >"$dir/out.txt" 2>&1 || status=$?
  echo "$status" >"$dir/status"
  for record in score floor Round; do
    if [ -e "$dir/data/$record" ]; then cp "$dir/data/$record" "$dir/$record"; else echo none >"$dir/$record"; fi
  done
}

failed=0
for run in "${runs[@]}"; do
  IFS='|' read -r name script options <<<"$run"
  # shellcheck disable=SC2086
  replay native "$name" "$script" $options
  # shellcheck disable=SC2086
  replay wasm "$name" "$script" $options
  differing=()
  for file in status trace.jsonl texts.jsonl sums.txt score floor Round; do
    cmp -s "$work/$name/native/$file" "$work/$name/wasm/$file" || differing+=("$file")
  done
  frames=$(wc -l <"$work/$name/native/trace.jsonl")
  if [ ${#differing[@]} -eq 0 ] && [ "$frames" -gt 0 ]; then
    echo "same    $name: $frames frames ($script $options)"
  else
    failed=1
    echo "DIFFERS $name: ${differing[*]:-no frames} ($script $options)"
    for file in "${differing[@]}"; do
      diff "$work/$name/native/$file" "$work/$name/wasm/$file" | head -4 || true
    done
    tail -3 "$work/$name/wasm/out.txt"
  fi
done
exit "$failed"
