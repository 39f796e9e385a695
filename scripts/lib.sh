# What the project's shell scripts share: the source tree and build trees, the common options,
# running as root, installing Debian packages, clean-up at exit that always runs to the end,
# scratch folders, a private X server, CPU time from /proc and the page server. Sourced by
# bash scripts under `set -euo pipefail`; the variables set here are for the scripts that
# source it.
# shellcheck shell=bash disable=SC2034

zuvo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Builds use as many jobs as the machine has processors unless ZUVO_JOBS says otherwise.
jobs=${ZUVO_JOBS:-$(nproc)}

# The build trees a script works on, as the presets name them; the common options below
# name others.
native="$zuvo_root/build"
windows="$zuvo_root/build-windows"
web="${ZUVO_WEB_BUILD:-$zuvo_root/build-web}"

# option_common NAME VALUE: sets the build tree a common option names (--native DIR,
# --windows DIR, --web DIR); fails for any other option.
option_common() {
  [ $# -ge 2 ] || return 1
  case "$1" in
    --native) native="$(realpath -m "$2")" ;;
    --windows) windows="$(realpath -m "$2")" ;;
    --web) web="$(realpath -m "$2")" ;;
    *) return 1 ;;
  esac
}

# options_common_take ARGS...: takes the leading common options; options_taken is how many
# arguments they were, for the caller to shift.
options_common_take() {
  options_taken=0
  while option_common "$@"; do
    shift 2
    options_taken=$((options_taken + 2))
  done
}

# as_root COMMAND...: runs COMMAND as root, through sudo when this script is not root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# packages_install PACKAGE...: installs those of the Debian packages that are missing, the
# package lists brought up to date once first; does nothing when all are there.
packages_install() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# on_exit COMMAND: runs the shell command COMMAND when the script exits, before the ones
# registered earlier (what was set up last is taken down first). Every one runs even when
# another fails (set -e does not stop the clean-up halfway), and the script's exit status
# stays what it was.
exit_commands=()
on_exit() {
  exit_commands=("$1" "${exit_commands[@]}")
  trap exit_commands_run EXIT
}
exit_commands_run() {
  local status=$? command
  set +e
  for command in "${exit_commands[@]}"; do
    eval "$command"
  done
  exit "$status"
}

# scratch_make: work becomes a fresh directory, removed when the script exits.
scratch_make() {
  work="$(mktemp -d)"
  on_exit 'rm -rf "$work"'
}

# process_end PID: ends our background process PID, if it still runs, and waits for it.
process_end() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# xvfb_start WIDTHxHEIGHT: a private X server on a free display at that size (24-bit), till
# xvfb_stop or the script's exit; display becomes its name, xvfb_pid its process.
xvfb_start() {
  local pipe
  pipe="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$pipe" >/dev/null 2>&1 &
  xvfb_pid=$!
  if [ -z "${xvfb_on_exit:-}" ]; then
    on_exit '[ -z "$xvfb_pid" ] || process_end "$xvfb_pid"'
    xvfb_on_exit=yes
  fi
  for _ in $(seq 100); do
    [ -s "$pipe" ] && break
    sleep 0.1
  done
  display=":$(head -n1 "$pipe")"
  rm -f "$pipe"
  [ "$display" != ":" ] || { echo "Xvfb did not start" >&2; return 1; }
}

xvfb_stop() {
  process_end "$xvfb_pid"
  xvfb_pid=""
}

# cpu_ticks PID: the CPU time of a process so far, in clock ticks (user + system, all
# threads: fields 14 and 15 of its stat).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# cpu_percent TICKS SECONDS: TICKS of CPU time over SECONDS of wall time, in percent of a core.
cpu_percent() {
  awk -v used="$1" -v ticks="$(getconf CLK_TCK)" -v s="$2" 'BEGIN { printf "%.1f", 100 * used / ticks / s }'
}

# page_serve PAGE FIRST_PORT: serves the directory PAGE on 127.0.0.1 only, from the first
# free port from FIRST_PORT (port becomes it, server its process), in the background till
# the script exits (after scratch_make, whose folder holds its log). Returns once our server
# answers, as the browser's first request must not race its start; fails, saying why, when
# it has ended or has not answered within 20 s.
page_serve() {
  # Made before the server starts, which opens it in the background: the first look at it
  # must not find it missing.
  : >"$work/server.address"
  python3 -u "$zuvo_root/scripts/page_server.py" "$1" "$2" >>"$work/server.address" 2>"$work/server.log" &
  server=$!
  # The server may have ended already: on_exit goes on to the end all the same.
  on_exit 'process_end "$server"'
  local address="" deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$server" 2>/dev/null; do
    address="$(head -n1 "$work/server.address")"
    if [ -n "$address" ] && python3 -c "import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=1)" \
        "$address" 2>/dev/null; then
      port="${address##*:}"
      port="${port%/}"
      return 0
    fi
    sleep 0.1
  done
  echo "web: the page server for $1 did not answer${address:+ at $address}:" >&2
  cat "$work/server.log" >&2
  return 1
}

# preset_tests PRESET [--quick]: configures and builds the tree the presets named PRESET
# make, then runs its tests (PRESET-quick's with --quick: all but the end-to-end ones).
preset_tests() {
  local tests="$1"
  [ "${2:-}" = "--quick" ] && tests="$1-quick"
  (cd "$zuvo_root" &&
     cmake --preset "$1" >/dev/null &&
     cmake --build --preset "$1" -j"$jobs" &&
     ctest --preset "$tests" -j"$jobs")
}
