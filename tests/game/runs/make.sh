#!/usr/bin/env bash
# Makes the corpus of run files again (only when the run file format or the game's play
# changes on purpose): zuvo-replay plays each script on the generated data and the game
# records its runs. rounds: four rounds steered by the autopilot, left with Escape; named: a
# broken record with the name typed (Round.run), left with N; new-run: the run N started,
# left with Escape; focus: focus lost and back during play.
#   tests/game/runs/make.sh [--native DIR]     # default build/
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../../scripts/lib.sh"
options_common_take "$@"
scratch_make
# record NAME SCRIPT OPTIONS...: plays SCRIPT (here or in tests/replay) in a fresh directory
# with the data.
record() {
  local dir="$work/$1" script="$2"
  [ -e "$here/$script" ] && script="$here/$script" || script="$here/../../replay/$script"
  shift 2
  mkdir -p "$dir"
  ln -s "$native"/data/*.bmp "$native"/data/*.wav "$dir/"
  "$native/zuvo-replay" --data "$dir" --script "$script" --seed 7 "$@" >/dev/null
}
record rounds rounds.jsonl --autopilot
record name name.jsonl --frames 700
record focus focus.jsonl
cp "$work/rounds/last.run" "$here/rounds.run"
cp "$work/name/Round.run" "$here/named.run"
cp "$work/name/last.run" "$here/new-run.run"
cp "$work/focus/last.run" "$here/focus.run"
