#!/usr/bin/env bash
# The page's figures in headless Chromium (bench/web/bench_page.js): navigation to the first
# menu frame of a first visit on 127.0.0.1 (goal <= 0.8 s, median of 5) and throttled as a phone,
# the CPU 4x slower on a 10 Mbit/s link with 40 ms latency (goal <= 2.5 s), frames a second in play under
# that throttle (goal >= 59), the bytes a first visit transfers (goal <= 1.5 MB), frames
# presented a second over 10 s of menu (goal >= 59), the sound.
# Builds the web version first (scripts/web_build.sh; --native DIR as there).
#
#   bench/web/bench_page.sh [--native DIR]
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
"$zuvo_root/scripts/web_build.sh" "$@" zuvo_web_page
"$zuvo_root/scripts/node_setup.sh"
page="$web/web"

scratch_make
page_serve "$page" 8200
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
# playwright-core is installed beside the page's tests.
NODE_PATH="$zuvo_root/tests/web/node_modules" node "$zuvo_root/bench/web/bench_page.js" \
  "http://127.0.0.1:$port/" "$work/profile"
