#!/usr/bin/env bash
# What the board server does, on loopback only and bounded in time: on SQLite and on a
# PostgreSQL started here, board reads with wrk at 64 connections beside nginx serving the
# same JSON as a file (goal: at least half nginx's rate, p99 at most 10 ms), submissions of
# five-minute runs (goal: 15 verified a second on two cores) and a mixed load (reads,
# submissions, bad files) with no answer but those asked for and nothing lost.
#
#   bench/board.sh [--build DIR] [--seconds S] [--mixed S] [--runs N] [--workers N]
#
# The runs are recorded once with zuvo-replay and kept in BUILD/bench-runs/ (making the
# five-minute ones takes minutes).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build
seconds=10
mixed=60
runs=36
workers=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --mixed) mixed=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--seconds S] [--mixed S] [--runs N] [--workers N]" >&2; exit 2 ;;
  esac
done
build=$(realpath "$build")
[ -x "$build/zuvo-board" ] && [ -x "$build/zuvo-replay" ] ||
  { echo "no $build/zuvo-board or zuvo-replay: build the native preset first" >&2; exit 1; }
command -v wrk >/dev/null && command -v nginx >/dev/null ||
  { echo "wrk and nginx are needed: setup/setup.sh board" >&2; exit 1; }

scratch=$(mktemp -d /tmp/board_bench.XXXXXX)
chmod 755 "$scratch"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "$here/../tests/board/postgres_start.sh" --stop "$scratch/postgres"
  rm -rf "$scratch"
}
trap cleanup EXIT

kept="$build/bench-runs"
echo "== making the runs (once; kept in $kept)"
"$here/../tests/board/runs_make.sh" "$build" "$kept/board-short" 30
"$here/../tests/board/runs_make.sh" "$build" "$kept/board-300s" "$runs" 18000
"$here/../tests/board/runs_make.sh" "$build" "$kept/board-mixed" 30 1200

# tree_ticks PID: the CPU time, in clock ticks, of the server and of its workers with the runs
# they verified (each run's child is counted in its worker's once the worker has waited for it).
tree_ticks() {
  local total child
  total=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
  for child in $(cat /proc/"$1"/task/*/children); do
    total=$((total + $(awk '{ print $14 + $15 + $16 + $17 }' "/proc/$child/stat")))
  done
  echo "$total"
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# nginx serving board.json from the scratch folder, as the board's own answer would be.
nginx_port=$(free_port)
mkdir -p "$scratch/static"
cat >"$scratch/nginx.conf" <<NGINX
daemon off;
worker_processes $(nproc);
pid $scratch/nginx.pid;
error_log $scratch/nginx.log;
events { worker_connections 1024; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$nginx_port;
    root $scratch/static;
    location = /api/board { default_type application/json; try_files /board.json =404; }
  }
}
NGINX
nginx -c "$scratch/nginx.conf" -p "$scratch" &
pids+=($!)

# wrk_line LABEL URL: requests a second and latency percentiles of S seconds at 64 connections.
wrk_line() {
  local out
  out=$(wrk -t2 -c64 -d"${seconds}s" --latency "$2")
  local rate p50 p99 errors
  rate=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(grep -E "Non-2xx|Socket errors" <<<"$out" | tr -s ' ' | paste -sd ';' || true)
  printf '%-34s %10s req/s   p50 %8s   p99 %8s   %s\n' "$1" "$rate" "$p50" "$p99" "$errors"
  echo "$rate" >"$scratch/rate"
}

postgres=$("$here/../tests/board/postgres_start.sh" "$scratch/postgres")
for database in sqlite postgres; do
  target=$scratch/$database.sqlite
  [ "$database" = postgres ] && target=$postgres
  "$build/zuvo-board" --port 0 --database "$target" --data-dir "$scratch" --workers "$workers" \
    --flood 0 --queue 256 >"$scratch/server.out" &
  pids+=($!)
  until grep -q serving "$scratch/server.out" 2>/dev/null; do sleep 0.2; done
  port=$(grep -o '127.0.0.1:[0-9]*' "$scratch/server.out" | cut -d: -f2)
  echo "== $database: zuvo-board on port $port, $workers workers; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  python3 "$here/board_load.py" submit "$port" "$kept/board-short" >/dev/null
  python3 -c "import urllib.request; open('$scratch/static/board.json','wb').write(urllib.request.urlopen('http://127.0.0.1:$port/api/board?by=score&limit=20').read())"
  wrk_line "nginx, the same JSON as a file" "http://127.0.0.1:$nginx_port/api/board"
  nginx_rate=$(cat "$scratch/rate")
  wrk_line "zuvo-board on $database" "http://127.0.0.1:$port/api/board?by=score&limit=20"
  echo "   zuvo-board at $(python3 -c "print(round(100 * $(cat "$scratch/rate") / $nginx_rate))") % of nginx's rate"
  before=$(tree_ticks "${pids[-1]}")
  python3 "$here/board_load.py" submit "$port" "$kept/board-300s" --clients 8
  python3 -c "import os; ms = ($(tree_ticks "${pids[-1]}") - $before) * 1000 / os.sysconf('SC_CLK_TCK') / $(ls "$kept/board-300s" | wc -l); print(f'   CPU a five-minute run (server and workers): {ms:.0f} ms, so at most {$(nproc) * 1000 / ms:.0f} a second on $(nproc) idle processors')"
  python3 "$here/board_load.py" mixed "$port" "$kept/board-mixed" --seconds "$mixed" --clients 16
  kill "${pids[-1]}"
  wait "${pids[-1]}" || true
  unset 'pids[-1]'
  rm -f "$scratch/server.out"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
