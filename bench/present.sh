#!/usr/bin/env bash
# What showing frames costs: the real zuvo sitting in its main menu on a private Xvfb, for
# each screen size and each way of presenting (the backend's own choice, SDL's software
# renderer, SDL's OpenGL renderer), the CPU share of the game process and of the X server
# over a fixed time and the peak resident size of each, from /proc.
#
#   bench/present.sh [--native DIR] [--seconds N] [--sizes "800x600 1920x1080"]     # default build/
#
# CPU % is CPU time (user + system, all threads) over wall time, so it holds up on a busy
# machine better than a sampled figure; the load average is printed beside it.
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"

seconds=10
sizes="800x600 1600x1200 1920x1080"
renderers="default software opengl"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    *) option_common "$@" && shift 2 ||
         { echo "usage: $0 [--native DIR] [--seconds N] [--sizes \"WxH ...\"]" >&2; exit 2; } ;;
  esac
done
game="$native/zuvo"
[ -x "$game" ] && [ -d "$native/data" ] || { echo "no $native/zuvo or $native/data: build first" >&2; exit 1; }

scratch_make
game_pid=""
on_exit '[ -z "$game_pid" ] || process_end "$game_pid"'
cp -r "$native/data" "$work/data"  # the game writes beside its data; keep the build's clean

# Peak resident size of a process so far, in MB.
peak_mb() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
percent() { cpu_percent "$1" "$seconds"; }

# One measurement: prints game CPU %, X CPU %, game peak MB, X peak MB.
measure() {
  local renderer=$1 hint=()
  [ "$renderer" != default ] && hint=(SDL_RENDER_DRIVER="$renderer")
  (cd "$work/data" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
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
  process_end "$game_pid"
  game_pid=""
}

echo "zuvo in the main menu, ${seconds} s per line; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %-9s %10s %8s %14s %11s\n' screen renderer "game CPU%" "X CPU%" "game peak MB" "X peak MB"
for size in $sizes; do
  for renderer in $renderers; do
    xvfb_start "$size"  # a fresh server each time, so its peak size is this run's
    measure "$renderer" >"$work/figures"
    xvfb_stop
    read -r game_cpu x_cpu game_mb x_mb <"$work/figures"
    printf '%-10s %-9s %10s %8s %14s %11s\n' "$size" "$renderer" "$game_cpu" "$x_cpu" "$game_mb" "$x_mb"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
