#!/usr/bin/env bash
# The fuzz stage: builds the libFuzzer fuzzers in a clang tree (the fuzz preset: build-fuzz,
# AddressSanitizer and UndefinedBehaviorSanitizer on) and runs each over its seed corpus for
# a bounded time.
#
#   scripts/stages/fuzz.sh [SECONDS]     # per fuzzer, default 20
#
# New inputs that reach new code collect in build-fuzz/corpus/<target>/; a crash stops the
# script and leaves its input in build-fuzz/artifacts/. Keep a fixed crash's input in
# fuzz/regressions/<target>/, which every test run replays.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
cd "$zuvo_root"
seconds=${1:-20}
targets=(bmp_decode wav file_read run_file)

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/%/_fuzz}"

# Longer than two file buffers, room for a few small pictures and a run of a minute.
max_len=12000
mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
  echo "== ${target}: ${seconds} s"
  mkdir -p "build-fuzz/corpus/${target}"
  seeds=("fuzz/corpus/${target}")
  [ -d "fuzz/regressions/${target}" ] && seeds+=("fuzz/regressions/${target}")
  log="build-fuzz/${target}.log"
  if ! "build-fuzz/fuzz/${target}_fuzz" -max_total_time="${seconds}" -max_len="${max_len}" \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/${target}-" \
    "build-fuzz/corpus/${target}" "${seeds[@]}" >"${log}" 2>&1; then
    tail -n 40 "${log}"
    echo "fuzz stage: ${target} failed; its input is in build-fuzz/artifacts/"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "${log}"
done
