#!/usr/bin/env python3
"""One verification worker (`zuvo-board --worker`) given run after run in one process: every
verdict is what `zuvo --verify` finds for the same file in a process of its own, whatever
the worker verified before it (runs again after others, after a refused and a hostile one).

  verify_worker.py --board BUILD/zuvo-board --zuvo BUILD/zuvo --data BUILD/data
                   --runs tests/game/runs --hostile fuzz/regressions/run_file"""

import argparse
import glob
import os
import re
import struct
import subprocess
import sys
import zlib

BOUND_SECONDS = 60
FOOTER = 4 + 4 + 4 + 4 + 8 + 4  # score, floors, round, frames, state hash, CRC


def check_flipped(run, frame):
    """The run with the check byte of `frame` changed and its CRC made right again: a file
    that decodes but plays differently from its recording from that frame."""
    frames = struct.unpack_from("<I", run, len(run) - FOOTER + 12)[0]
    at = len(run) - FOOTER - frames + frame
    body = run[:at] + bytes([run[at] ^ 0xFF]) + run[at + 1:-4]
    return body + struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF)


def fresh(zuvo, path):
    """(kind, score, floor, round) as `zuvo --verify` says it in a process of its own."""
    done = subprocess.run([zuvo, "--verify", path], capture_output=True, text=True,
                          timeout=BOUND_SECONDS)
    kind = {0: "accepted", 1: "differs", 2: "damaged"}[done.returncode]
    values = re.search(r"score (-?\d+) floor (-?\d+) round (-?\d+)", done.stdout)
    return (kind, *map(int, values.groups())) if values else (kind, 0, 0, 0)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--board", "--zuvo", "--data", "--runs", "--hostile"):
        parser.add_argument(option, required=True)
    parser.add_argument("--scratch", default=os.environ.get("TMPDIR", "/tmp"))
    args = parser.parse_args()
    corpus = sorted(glob.glob(os.path.join(args.runs, "*.run")))
    hostile = sorted(glob.glob(os.path.join(args.hostile, "*.run")))
    assert len(corpus) >= 3 and hostile, "no runs in " + args.runs + " or " + args.hostile
    a, b, c = corpus[:3]
    flipped = os.path.join(args.scratch, "verify_worker_flipped_%d.run" % os.getpid())
    with open(a, "rb") as file:
        run = file.read()
    with open(flipped, "wb") as file:
        file.write(check_flipped(run, 40))
    # A, B, A; A after one that differs and after hostile start states; the rest after all.
    order = [a, b, a, flipped, a, *hostile, b, a, c, *corpus[3:]]
    try:
        expected = {path: fresh(args.zuvo, path) for path in set(order)}
        assert expected[a][0] == "accepted" and expected[flipped][0] == "differs", expected
        stream = b""
        for path in order:
            with open(path, "rb") as file:
                body = file.read()
            stream += struct.pack("<I", len(body)) + body
        done = subprocess.run([args.board, "--worker", "--game-data", args.data], input=stream,
                              capture_output=True, timeout=BOUND_SECONDS * 2)
    finally:
        os.remove(flipped)
    lines = done.stdout.decode().splitlines()
    failures = []
    if done.returncode != 0 or len(lines) != len(order):
        failures.append(f"worker exit {done.returncode}, {len(lines)} verdicts for {len(order)} runs")
    for path, line in zip(order, lines):
        kind, score, floor, round_, _ = line.split()
        got = (kind, int(score), int(floor), int(round_))
        want = expected[path]
        if kind != "accepted" and kind != "differs":
            got, want = got[0], want[0]  # a refusal carries no values
        if got != want:
            failures.append(f"{os.path.basename(path)}: worker {got}, zuvo --verify {want}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(order)} runs in one worker, {len(failures)} differing from zuvo --verify")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
