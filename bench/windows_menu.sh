#!/usr/bin/env bash
# What zuvo.exe costs idling in its main menu under Wine: a private Xvfb at 1920 x 1080, the
# CPU share of the game process (goal: at most 15 % of one core), of the Wine server and of
# the X server over a fixed time, from /proc. The picture is scaled on the CPU to 1440 x
# 1080 and pushed through GDI, which Wine hands to the X server.
#
#   bench/windows_menu.sh [--exe DIR/zuvo.exe] [--seconds N] [--windows DIR]
#
# DIR holds zuvo.exe and data\ as the download does (default: the Windows build's zip,
# unpacked, from build-windows/ or the one --windows names). A Wine prefix is made for the
# run unless WINEPREFIX names one.
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"

exe=""
seconds=20
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe=$(realpath "$2"); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) option_common "$@" && shift 2 ||
         { echo "usage: $0 [--exe DIR/zuvo.exe] [--seconds N] [--windows DIR]" >&2; exit 2; } ;;
  esac
done

scratch_make
if [ -z "$exe" ]; then
  zip=$(ls "$windows"/zuvo-*-windows-x64.zip 2>/dev/null | head -n1)
  [ -n "$zip" ] || { echo "no zip in $windows: cpack -G ZIP there first, or give --exe" >&2; exit 1; }
  unzip -q "$zip" -d "$work/unpacked"
  exe="$work/unpacked/zuvo.exe"
fi
export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml="
  on_exit 'wineserver -k 2>/dev/null'
  wineboot -i >/dev/null 2>&1
fi

percent() { cpu_percent "$1" "$seconds"; }

xvfb_start 1920x1080
export DISPLAY="$display"

(cd "$work" && exec wine "$exe" >/dev/null 2>&1) &
wine_pid=$!
on_exit 'process_end "$wine_pid"'
game_pid=""
for _ in $(seq 600); do
  DISPLAY="$DISPLAY" xdotool search --name '^Zuvo$' >/dev/null 2>&1 && game_pid=$(pgrep -n -x zuvo.exe || true)
  [ -n "$game_pid" ] && break
  sleep 0.1
done
[ -n "$game_pid" ] || { echo "zuvo.exe showed no window" >&2; exit 1; }
sleep 5  # start-up and loading the pictures are not what is measured
server_pid=$(pgrep -n wineserver)
game_before=$(cpu_ticks "$game_pid") server_before=$(cpu_ticks "$server_pid") x_before=$(cpu_ticks "$xvfb_pid")
sleep "$seconds"
game_after=$(cpu_ticks "$game_pid") server_after=$(cpu_ticks "$server_pid") x_after=$(cpu_ticks "$xvfb_pid")
echo "zuvo.exe in the main menu under Wine at 1920x1080, ${seconds} s; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%12s %14s %8s\n' "game CPU%" "wineserver CPU%" "X CPU%"
printf '%12s %14s %8s\n' "$(percent $((game_after - game_before)))" \
  "$(percent $((server_after - server_before)))" "$(percent $((x_after - x_before)))"
