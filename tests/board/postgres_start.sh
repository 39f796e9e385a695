#!/usr/bin/env bash
# Starts a PostgreSQL of its own for the board's tests and benchmarks: a cluster made in
# DIR, run by an unprivileged user (nobody, when started as root), listening only on a unix
# socket in DIR, with one database "board". Prints the server's address (postgresql://...).
# Stop it with: postgres_start.sh --stop DIR
#   tests/board/postgres_start.sh DIR
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as=()
[ "$(id -u)" -eq 0 ] && as=(runuser -u nobody --)

if [ "${1:-}" = "--stop" ]; then
  "${as[@]}" "$bin/pg_ctl" -D "$2/cluster" -m immediate stop >/dev/null 2>&1 || true
  exit 0
fi
dir=$1
mkdir -p "$dir"
[ "$(id -u)" -eq 0 ] && chown nobody "$dir"
# Only this machine's socket in DIR can reach it, so the cluster trusts whoever connects.
"${as[@]}" "$bin/initdb" -D "$dir/cluster" -U board -A trust --no-sync >"$dir/initdb.log" 2>&1
"${as[@]}" "$bin/pg_ctl" -D "$dir/cluster" -l "$dir/server.log" -w -t 60 \
  -o "-c listen_addresses= -k $dir -p 5432 -c max_connections=200" start >/dev/null
"${as[@]}" "$bin/createdb" -h "$dir" -p 5432 -U board board
echo "postgresql://board@/board?host=$dir&port=5432"
