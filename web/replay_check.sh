#!/usr/bin/env bash
# Same game, bit for bit: runs zuvo-replay natively and built to WebAssembly (under node) on
# the same scripts and seeds (web/replay/*.jsonl: the game tests' menu, records, credits,
# focus, fall-out and name-entry scripts, plus long runs steered by the autopilot) and
# compares the traces, the texts drawn, the frames' pixel checksums, the record files, the
# runs recorded (last.run and those kept beside the records) and the exit codes byte for
# byte; then each build verifies the other's recorded runs and the corpus of runs in
# tests/game/runs (zuvo-replay --verify), with the same output and exit code.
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
  for record in score floor Round score.run floor.run Round.run last.run; do
    if [ -e "$dir/data/$record" ]; then cp "$dir/data/$record" "$dir/$record"; else echo none >"$dir/$record"; fi
  done
}

# verify KIND RUN: zuvo-replay --verify RUN on the native data; prints its output and exit code.
verify() {
  local program=("$native/zuvo-replay")
  [ "$1" = wasm ] && program=(node --no-experimental-fetch "$web/zuvo-replay.js")
  local status=0
  "${program[@]}" --data "$native/data" --verify "$2" 2>&1 || status=$?
  echo "exit $status"
}

# verify_both NAME NATIVE_RUN WASM_RUN: each build verifies its own and the other's run.
verify_both() {
  local outputs=() run kind
  for run in "$2" "$3"; do
    for kind in native wasm; do outputs+=("$(verify "$kind" "$run")"); done
  done
  if [ "${outputs[0]}" = "${outputs[1]}" ] && [ "${outputs[0]}" = "${outputs[2]}" ] &&
     [ "${outputs[0]}" = "${outputs[3]}" ] && [[ "${outputs[0]}" == *"exit 0" ]]; then
    echo "same    $1: verified natively and as WebAssembly: ${outputs[0]//$'\n'/, }"
  else
    failed=1
    echo "DIFFERS $1: ${outputs[*]}"
  fi
}

failed=0
for run in "${runs[@]}"; do
  IFS='|' read -r name script options <<<"$run"
  # shellcheck disable=SC2086
  replay native "$name" "$script" $options
  # shellcheck disable=SC2086
  replay wasm "$name" "$script" $options
  differing=()
  for file in status trace.jsonl texts.jsonl sums.txt score floor Round score.run floor.run Round.run last.run; do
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
  for kept in last.run Round.run; do
    [ -e "$work/$name/native/data/$kept" ] || continue
    verify_both "$name $kept" "$work/$name/native/data/$kept" "$work/$name/wasm/data/$kept"
  done
done
for run in "$root"/tests/game/runs/*.run; do
  verify_both "corpus $(basename "$run")" "$run" "$run"
done
exit "$failed"
