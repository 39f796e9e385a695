#!/usr/bin/env python3
"""zuvo --submit against a board of the test's own on a loopback port: the run file sent
whole as the body of POST /api/runs with the name as a query parameter; the place it took
printed with exit 0, a refusal with its reason and exit 1; no board, a board that cannot be
reached, one that gives no board's answer, or a file that cannot be read: exit 2. Bounded:
every zuvo gets 20 s.

  board_submit.py --zuvo BUILD/zuvo --runs tests/game/runs"""

import argparse
import http.server
import json
import os
import socket
import subprocess
import sys
import threading
import urllib.parse

BOUND_SECONDS = 20
REFUSED_REASON = "the run plays differently from its recording, from frame 12"


class Board(http.server.BaseHTTPRequestHandler):
    """Refuses the runs named in `refused`, takes every other one, answers garbage under
    /broken; keeps every request it saw."""

    seen = []
    refused = set()

    def log_message(self, *args):
        pass

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        Board.seen.append({"path": url.path, "query": urllib.parse.parse_qs(url.query),
                           "type": self.headers.get("Content-Type"), "body": body})
        if url.path.startswith("/broken"):
            self.answer(500, b"<html>Internal error</html>", "text/html")
        elif url.path != "/api/runs":
            self.answer(404, b'{"error": "not_found", "reason": "no such page"}')
        elif body in Board.refused:
            self.answer(422, json.dumps({"error": "differs", "reason": REFUSED_REASON}).encode())
        else:
            name = urllib.parse.parse_qs(url.query).get("name", ["Zed"])[0]
            entry = {"id": 7, "name": name, "score": 617, "floor": 185, "round": 4,
                     "frames": 4000, "date": "2026-12-16T05:00:00Z", "run": "/api/runs/7.run",
                     "place": {"score": 1, "floor": 2, "round": 3}}
            self.answer(201, json.dumps(entry).encode())

    def answer(self, status, body, kind="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zuvo", required=True)
    parser.add_argument("--runs", required=True, help="the corpus of run files")
    args = parser.parse_args()
    accepted = os.path.join(args.runs, "rounds.run")
    refused = os.path.join(args.runs, "focus.run")
    with open(refused, "rb") as run:
        Board.refused.add(run.read())
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Board)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    board = f"http://127.0.0.1:{server.server_address[1]}"
    environment = {k: v for k, v in os.environ.items() if k != "ZUVO_BOARD"}

    def zuvo(*words, board_env=None):
        env = dict(environment, **({"ZUVO_BOARD": board_env} if board_env else {}))
        return subprocess.run([args.zuvo, *words], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=BOUND_SECONDS)

    # (what, arguments, environment's board, exit code, text expected on stdout or stderr)
    cases = [
        ("accepted, with a name", ["--submit", accepted, "--board", board, "--name", "Abc"], None,
         0, "on the board as Abc: score 617 (place 1), floor 185 (place 2), round 4 (place 3)"),
        ("accepted, the board from ZUVO_BOARD", ["--submit", accepted], board + "/", 0, "place 1"),
        ("refused", ["--submit", refused, "--board", board], None, 1,
         "refused by the board: " + REFUSED_REASON),
        ("no board", ["--submit", accepted], None, 2, "no board"),
        ("a board that cannot be reached",
         ["--submit", accepted, "--board", f"http://127.0.0.1:{closed_port()}"], None, 2,
         "cannot reach the board"),
        ("no board's answer", ["--submit", accepted, "--board", board + "/broken"], None, 2,
         "no answer of a board"),
        ("a directory for a run", ["--submit", args.runs, "--board", board], None, 2, "cannot read"),
        ("a name with no run", ["--verify", accepted, "--name", "Abc"], None, 2, "usage"),
    ]
    failures = []
    for what, words, board_env, code, text in cases:
        done = zuvo(*words, board_env=board_env)
        said = done.stdout if code != 2 else done.stderr
        if done.returncode != code or text not in said:
            failures.append(f"{what}: exit {done.returncode} (not {code}), said {said!r}")
    with open(accepted, "rb") as run:
        whole = run.read()
    first = Board.seen[0]
    if first["query"] != {"name": ["Abc"]} or first["body"] != whole:
        failures.append(f"the first request was not the run with its name: {first['query']}")
    if first["type"] != "application/octet-stream":
        failures.append(f"sent as {first['type']}")
    if Board.seen[1]["path"] != "/api/runs" or Board.seen[1]["query"]:
        failures.append(f"the board from ZUVO_BOARD asked as {Board.seen[1]}")
    server.shutdown()
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"passed: {len(cases)} submissions")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
