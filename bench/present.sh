#!/usr/bin/env bash
# What showing frames costs: the real zuvo sitting in its main menu on a private Xvfb, for
# each screen size and each way of presenting (the backend's own choice, SDL's software
# renderer, SDL's OpenGL renderer), the CPU share of the game process and of the X server
# over a fixed time and the peak resident size of each, from /proc.
#
#   bench/present.sh [--build DIR] [--seconds N] [--sizes "800x600 1920x1080"]
#
# CPU % is CPU time (user + system, all threads) over wall time, so it holds up on a busy
# machine better than a sampled figure; the load average is printed beside it.
set -euo pipefail
. "$(dirname "$0")/../setup/common.sh"

build=build
seconds=10
sizes="800x600 1600x1200 1920x1080"
renderers="default software opengl"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--seconds N] [--sizes \"WxH ...\"]" >&2; exit 2 ;;
  esac
done
game=$(realpath "$build/zuvo")
[ -x "$game" ] && [ -d "$build/data" ] || { echo "no $build/zuvo or $build/data: build first" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid="" game_pid=""
# wait gives 143 for a process ended by kill: on_exit goes on to the end all the same.
finish() {
  for pid in "$game_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" && wait "$pid"
  done 2>/dev/null
  rm -rf "$scratch"
}
on_exit finish
cp -r "$build/data" "$scratch/data"  # the game writes beside its data; keep the build's clean

ticks=$(getconf CLK_TCK)
# CPU time of a process so far, in clock ticks (user + system, fields 14 and 15).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Peak resident size of a process so far, in MB.
peak_mb() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
percent() { awk -v used="$1" -v ticks="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * used / ticks / s }'; }

xvfb_start() {
  local size=$1 pipe="$scratch/display"
  rm -f "$pipe"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$pipe" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$pipe" ] && break
    sleep 0.1
  done
  display=":$(head -n1 "$pipe")"
}

xvfb_stop() {
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# One measurement: prints game CPU %, X CPU %, game peak MB, X peak MB.
measure() {
  local renderer=$1 hint=()
  [ "$renderer" != default ] && hint=(SDL_RENDER_DRIVER="$renderer")
  (cd "$scratch/data" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
       "${hint[@]}" "$game" >/dev/null 2>&1) &
  game_pid=$!
  sleep 3  # start-up and loading the pictures are not what is measured
  if command -v xdotool >/dev/null; then
    DISPLAY="$display" xdotool search --pid "$game_pid" windowfocus >/dev/null 2>&1 || true
  fi
  local game_before x_before game_after x_after
  game_before=$(cpu_ticks "$game_pid") x_before=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  game_after=$(cpu_ticks "$game_pid") x_after=$(cpu_ticks "$xvfb_pid")
  echo "$(percent $((game_after - game_before))) $(percent $((x_after - x_before)))" \
       "$(peak_mb "$game_pid") $(peak_mb "$xvfb_pid")"
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

echo "zuvo in the main menu, ${seconds} s per line; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %-9s %10s %8s %14s %11s\n' screen renderer "game CPU%" "X CPU%" "game peak MB" "X peak MB"
for size in $sizes; do
  for renderer in $renderers; do
    xvfb_start "$size"  # a fresh server each time, so its peak size is this run's
    measure "$renderer" >"$scratch/figures"
    xvfb_stop
    read -r game_cpu x_cpu game_mb x_mb <"$scratch/figures"
    printf '%-10s %-9s %10s %8s %14s %11s\n' "$size" "$renderer" "$game_cpu" "$x_cpu" "$game_mb" "$x_mb"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
