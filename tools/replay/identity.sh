# Same game, bit for bit: zuvo-replay built natively and for another system run on the same
# scripts and seeds (web/replay/*.jsonl: the game tests' menu, records, credits, focus,
# fall-out and name-entry scripts, plus long runs steered by the autopilot); the traces, the
# texts drawn, the frames' pixel checksums, the record files and the exit codes must match
# byte for byte. Sourced by web/replay_check.sh (WebAssembly under node) and
# tests/windows/replay_check.sh (Windows under Wine).
# shellcheck shell=bash

# name|script|options
replay_identity_runs=(
  "shell|shell.jsonl|--frames 600 --seed 7"
  "focus|focus.jsonl|--frames 600 --seed 7"
  "fall|start.jsonl|--frames 1000 --seed 7"
  "name|name.jsonl|--frames 700 --seed 7"
  "steered|start.jsonl|--frames 3000 --seed 7 --autopilot"
  "steered-long|start.jsonl|--frames 12000 --seed 3 --autopilot"
  "steered-seed-11|start.jsonl|--frames 6000 --seed 11 --autopilot"
)

# replay_identity_one WORK NATIVE KIND NAME SCRIPT OPTIONS... -- PROGRAM...: one run of
# PROGRAM in a fresh working directory WORK/NAME/KIND with links to NATIVE's data.
replay_identity_one() {
  local work="$1" native="$2" kind="$3" name="$4" script="$5"
  shift 5
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  local dir="$work/$name/$kind"
  mkdir -p "$dir/data"
  ln -s "$native"/data/*.bmp "$native"/data/*.wav "$dir/data/"
  local status=0
  "$@" --data "$dir/data" --script "$replay_identity_scripts/$script" --trace "$dir/trace.jsonl" \
    --texts "$dir/texts.jsonl" --sums "$dir/sums.txt" "${options[@]}" >"$dir/out.txt" 2>&1 || status=$?
  echo "$status" >"$dir/status"
  for record in score floor Round; do
    if [ -e "$dir/data/$record" ]; then cp "$dir/data/$record" "$dir/$record"; else echo none >"$dir/$record"; fi
  done
}

# replay_identity WORK NATIVE KIND PROGRAM...: every run with NATIVE/zuvo-replay and with
# PROGRAM (the other build's tool, as a command), in the scratch directory WORK; one line per
# run; non-zero on any difference.
replay_identity() {
  local work="$1" native="$2" kind="$3"
  shift 3
  local failed=0 run name script options differing frames file
  for run in "${replay_identity_runs[@]}"; do
    IFS='|' read -r name script options <<<"$run"
    # shellcheck disable=SC2086
    replay_identity_one "$work" "$native" native "$name" "$script" $options -- "$native/zuvo-replay"
    # shellcheck disable=SC2086
    replay_identity_one "$work" "$native" "$kind" "$name" "$script" $options -- "$@"
    differing=()
    for file in status trace.jsonl texts.jsonl sums.txt score floor Round; do
      cmp -s "$work/$name/native/$file" "$work/$name/$kind/$file" || differing+=("$file")
    done
    frames=$(wc -l <"$work/$name/native/trace.jsonl")
    if [ ${#differing[@]} -eq 0 ] && [ "$frames" -gt 0 ]; then
      echo "same    $name: $frames frames ($script $options)"
    else
      failed=1
      echo "DIFFERS $name: ${differing[*]:-no frames} ($script $options)"
      for file in "${differing[@]}"; do
        diff "$work/$name/native/$file" "$work/$name/$kind/$file" | head -4 || true
      done
      tail -3 "$work/$name/$kind/out.txt"
    fi
  done
  return "$failed"
}
replay_identity_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../web/replay" && pwd)"
