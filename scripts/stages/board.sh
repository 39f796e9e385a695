#!/usr/bin/env bash
# The board stage: the board server (zuvo-board, in the native build) against real databases,
# SQLite and a PostgreSQL started here in a scratch folder (tests/board/postgres_start.sh):
# its storage and checks (GoogleTest), the server end to end (tests/board/board_test.py) on
# each, and its page in headless Chromium (tests/board/page_test.js). Loopback only.
#
#   scripts/stages/board.sh [--native DIR]      # native build: build/ unless given
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
options_common_take "$@"
shift "$options_taken"

(cd "$zuvo_root" && cmake --preset native -B "$native" >/dev/null)
cmake --build "$native" -j"$jobs" --target zuvo-board zuvo zuvo-replay zuvo_data board_store_test board_checks_test
"$zuvo_root/scripts/node_setup.sh"

tests="$zuvo_root/tests/board"
scratch_make
chmod 755 "$work"  # the database's unprivileged user goes through it
"$tests/runs_make.sh" "$native" "$work/runs" 16
on_exit '"$tests/postgres_start.sh" --stop "$work/postgres"'
postgres=$("$tests/postgres_start.sh" "$work/postgres")

ZUVO_BOARD_TEST_POSTGRES=$postgres "$native/tests/board/board_store_test"
"$native/tests/board/board_checks_test"
for database in sqlite "$postgres"; do
  echo "== board: the server on ${database%%:*}"
  ZUVO_BOARD_TEST_DATABASE=$database python3 "$tests/board_test.py" "$native" "$work/runs"
done
