#!/usr/bin/env python3
"""Load on a zuvo-board at 127.0.0.1:PORT (loopback only, bounded in count and time).

  board_load.py submit PORT RUNS_DIR [--clients N]
      sends every run in RUNS_DIR once, N at a time; prints verified runs a second.
  board_load.py mixed PORT RUNS_DIR [--seconds S] [--clients N]
      S seconds of reads (boards, entries, run files), submissions (new runs, then the same
      again: duplicates) and bad files (damaged, not a run); prints the count of each answer
      and fails on any answer not asked for, or on an accepted run missing from the board."""
import argparse
import concurrent.futures
import glob
import http.client
import json
import os
import random
import sys
import threading
import time


def call(port, method, path, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    try:
        connection.request(method, path, body=body,
                           headers={"Content-Type": "application/octet-stream"} if body is not None else {})
        response = connection.getresponse()
        return response.status, response.read()
    finally:
        connection.close()


def runs_of(folder):
    paths = sorted(glob.glob(os.path.join(folder, "*.run")))
    return [open(path, "rb").read() for path in paths]


def submit(args):
    runs = runs_of(args.runs)
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(args.clients) as pool:
        statuses = list(pool.map(lambda run: call(args.port, "POST", "/api/runs?name=Bnc", run)[0], runs))
    seconds = time.monotonic() - start
    verified = statuses.count(201)
    print(f"submissions: {verified} of {len(runs)} verified and stored in {seconds:.1f} s: "
          f"{verified / seconds:.1f} a second ({args.clients} clients)")
    return 0 if verified == len(runs) else 1


def mixed(args):
    runs = runs_of(args.runs)
    damaged = [run[:200] + bytes([run[200] ^ 1]) + run[201:] for run in runs[:8]]
    foreign = [os.urandom(500) for _ in range(8)]
    expected = {"read": {200}, "submit": {201, 409}, "bad": {415, 422}}
    counts, unexpected, accepted = {}, [], []
    lock = threading.Lock()
    deadline = time.monotonic() + args.seconds
    new = iter(runs)

    def one(rng):
        kind = rng.choices(["read", "submit", "bad"], [70, 20, 10])[0]
        if kind == "read":
            path = rng.choice(["/api/board?by=score", "/api/board?by=floor&limit=50",
                               "/api/board?by=round&limit=5", "/healthz"])
            status, body = call(args.port, "GET", path)
        elif kind == "submit":
            with lock:
                run = next(new, None)
            status, body = call(args.port, "POST", "/api/runs?name=Mix", run if run else rng.choice(runs))
        else:
            status, body = call(args.port, "POST", "/api/runs?name=Bad", rng.choice(damaged + foreign))
        with lock:
            counts[(kind, status)] = counts.get((kind, status), 0) + 1
            if status not in expected[kind]:
                unexpected.append((kind, status, body[:200]))
            if kind == "submit" and status == 201:
                accepted.append(json.loads(body)["id"])

    def client(seed):
        rng = random.Random(seed)
        while time.monotonic() < deadline:
            one(rng)

    with concurrent.futures.ThreadPoolExecutor(args.clients) as pool:
        list(pool.map(client, range(args.clients)))
    on_board, after = set(), None
    while True:
        status, body = call(args.port, "GET", "/api/board?by=score&limit=100" + (f"&after={after}" if after else ""))
        page = json.loads(body)
        on_board |= {entry["id"] for entry in page["entries"]}
        after = page["next"]
        if not after:
            break
    missing = set(accepted) - on_board
    for (kind, status), count in sorted(counts.items()):
        print(f"mixed: {kind:6} {status}: {count}")
    total = sum(counts.values())
    print(f"mixed: {total} requests in {args.seconds} s ({total / args.seconds:.0f} a second), "
          f"{len(unexpected)} unexpected answers, {len(accepted)} accepted, {len(missing)} missing from the board")
    for kind, status, body in unexpected[:5]:
        print(f"  unexpected: {kind} {status} {body!r}")
    return 0 if not unexpected and not missing else 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["submit", "mixed"])
    parser.add_argument("port", type=int)
    parser.add_argument("runs")
    parser.add_argument("--clients", type=int, default=8)
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()
    return submit(args) if args.mode == "submit" else mixed(args)


if __name__ == "__main__":
    sys.exit(main())
