#!/usr/bin/env bash
# The page's figures in headless Chromium (web/bench_page.js): frames presented a second
# over 10 s of menu (goal >= 59), the download of everything the page loads raw and gzip
# (goal <= 4 MB gzip), navigation to the first menu frame on 127.0.0.1 (goal <= 2 s).
# Builds the web version first (web/build.sh; --native DIR as there).
#
#   web/bench_page.sh [--native DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/web/build.sh" "$@" zuvo_web
"$root/web/node_setup.sh"
page="${ZUVO_WEB_BUILD:-$root/build-web}/web"

work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
port="$(python3 "$root/web/free_port.py" 8200)"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
node "$root/web/bench_page.js" "http://127.0.0.1:$port/" "$work/profile"
