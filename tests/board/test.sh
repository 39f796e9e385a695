#!/usr/bin/env bash
# The board's tests: its storage and checks (GoogleTest) and the server end to end
# (board_test.py), on SQLite and on a PostgreSQL started here in a scratch folder, then
# the board's page in headless Chromium. Loopback only; a few minutes at most.
#   tests/board/test.sh [BUILD]      # default build/
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
scratch=$(mktemp -d /tmp/board_test.XXXXXX)
chmod 755 "$scratch"
cleanup() {
  "$here/postgres_start.sh" --stop "$scratch/postgres"
  rm -rf "$scratch"
}
trap cleanup EXIT

"$here/../../web/node_setup.sh"
"$here/runs_make.sh" "$build" "$scratch/runs" 24
postgres=$("$here/postgres_start.sh" "$scratch/postgres")

echo "== board: storage and checks (SQLite and PostgreSQL)"
ZUVO_BOARD_TEST_POSTGRES=$postgres "$build/tests/board/board_store_test"
"$build/tests/board/board_checks_test"
for database in sqlite "$postgres"; do
  echo "== board: the server on ${database%%:*}"
  ZUVO_BOARD_TEST_DATABASE=$database python3 "$here/board_test.py" "$build" "$scratch/runs"
done
