# Same game, bit for bit: zuvo-replay built natively and for another system run on the same
# scripts and seeds (tests/replay/*.jsonl: the game tests' menu, records, credits, focus,
# fall-out and name-entry scripts, plus long runs steered by the autopilot); the traces, the
# texts drawn, the frames' pixel checksums, the record files, the runs recorded (last.run and
# those kept beside the records) and the exit codes must match byte for byte; then each build
# verifies the other's recorded runs and the corpus of runs in tests/game/runs
# (zuvo-replay --verify), with the same output and exit code. Sourced by
# tests/web/replay_check.sh (WebAssembly under node) and tests/windows/replay_check.sh
# (Windows under Wine).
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
# What a run leaves in its data directory: the records and the runs recorded.
replay_identity_records=(score floor Round score.run floor.run Round.run last.run)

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
  for record in "${replay_identity_records[@]}"; do
    if [ -e "$dir/data/$record" ]; then cp "$dir/data/$record" "$dir/$record"; else echo none >"$dir/$record"; fi
  done
}

# replay_identity_verify NATIVE RUN PROGRAM...: PROGRAM --verify RUN on NATIVE's data; prints
# its output (line ends as on Linux: a Windows console's carriage returns are its own) and
# exit code.
replay_identity_verify() {
  local native="$1" run="$2"
  shift 2
  local status=0 output
  output=$("$@" --data "$native/data" --verify "$run" 2>&1) || status=$?
  printf '%s\nexit %s\n' "${output//$'\r'/}" "$status"
}

# replay_identity_verify_both NATIVE LABEL NATIVE_RUN OTHER_RUN PROGRAM...: the native tool
# and PROGRAM each verify both runs; all four must agree and pass.
replay_identity_verify_both() {
  local native="$1" label="$2" native_run="$3" other_run="$4"
  shift 4
  local outputs=() run
  for run in "$native_run" "$other_run"; do
    outputs+=("$(replay_identity_verify "$native" "$run" "$native/zuvo-replay")")
    outputs+=("$(replay_identity_verify "$native" "$run" "$@")")
  done
  if [ "${outputs[0]}" = "${outputs[1]}" ] && [ "${outputs[0]}" = "${outputs[2]}" ] &&
     [ "${outputs[0]}" = "${outputs[3]}" ] && [[ "${outputs[0]}" == *"exit 0" ]]; then
    echo "same    $label: verified by both builds: ${outputs[0]//$'\n'/, }"
  else
    echo "DIFFERS $label: ${outputs[*]}"
    return 1
  fi
}

# replay_identity WORK NATIVE KIND PROGRAM...: every run with NATIVE/zuvo-replay and with
# PROGRAM (the other build's tool, as a command), in the scratch directory WORK, then the
# verifications; one line each; non-zero on any difference.
replay_identity() {
  local work="$1" native="$2" kind="$3"
  shift 3
  local failed=0 run name script options differing frames file kept
  for run in "${replay_identity_runs[@]}"; do
    IFS='|' read -r name script options <<<"$run"
    # shellcheck disable=SC2086
    replay_identity_one "$work" "$native" native "$name" "$script" $options -- "$native/zuvo-replay"
    # shellcheck disable=SC2086
    replay_identity_one "$work" "$native" "$kind" "$name" "$script" $options -- "$@"
    differing=()
    for file in status trace.jsonl texts.jsonl sums.txt "${replay_identity_records[@]}"; do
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
    for kept in last.run Round.run; do
      [ -e "$work/$name/native/data/$kept" ] || continue
      replay_identity_verify_both "$native" "$name $kept" "$work/$name/native/data/$kept" \
        "$work/$name/$kind/data/$kept" "$@" || failed=1
    done
  done
  for run in "$replay_identity_corpus"/*.run; do
    replay_identity_verify_both "$native" "corpus $(basename "$run")" "$run" "$run" "$@" || failed=1
  done
  return "$failed"
}
replay_identity_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
replay_identity_corpus="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/game/runs" && pwd)"
