#!/usr/bin/env python3
"""How long a hand's move takes to reach the picture: the real zuvo in its main menu on a
private Xvfb at 800 x 600, the pointer moved through the X server's test extension at random
instants, and the game's SDL backend recording (ZUVO_LATENCY_LOG) when each move left the
system's queue and when frames were pushed.

    bench/latency.py [--native DIR] [--seconds N] [--seed N]     # default build/

Prints, for the moves matched in the record: event-to-present (from leaving the system's
queue to the push of the first frame composed after it) and injection-to-present (from the
moment the move was sent, so the wait to be read is in it too), median and 99th percentile;
the cadence of the pushes (interval mean, standard deviation, spread, frames dropped); the
game's CPU time per frame and share of a core; and the load average, the machine being shared.
Python 3, standard library only (the test extension through ctypes).
"""
import argparse
import ctypes
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xscreen import Xserver  # noqa: E402

FRAME_MS = 1000 / 60
SDL_MOUSEMOTION = 0x400


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native", default="build", help="the native build")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--seed", type=int, default=1)
    return parser.parse_args()


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime (fields 14 and 15)


def load_average():
    with open("/proc/loadavg") as loadavg:
        return " ".join(loadavg.read().split()[:3])


class Pointer:
    """Moves the X pointer as a device would, through the test extension."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            sys.exit(f"cannot open display {display}")

    def move(self, x, y):
        sent = time.monotonic_ns()
        self.xtst.XTestFakeMotionEvent(self.connection, -1, x, y, 0)
        self.x11.XFlush(self.connection)
        return sent

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def inject(pointer, seconds, seed):
    """Moves to a new place at random instants (10 to 50 ms apart, so at every phase of a
    frame); returns {(x, y): when sent}."""
    rng = random.Random(seed)
    sent = {}
    end = time.monotonic() + seconds
    n = 0
    while time.monotonic() < end:
        time.sleep(rng.uniform(0.010, 0.050))
        place = (100 + n % 600, 100 + (n // 600) % 400)
        sent[place] = pointer.move(*place)
        n += 1
    return sent


def read_record(path):
    """Each move's (left the queue, pushed in a frame) and the push times. A move read in
    the first read after the backend returned to the game is in the next frame; one read
    later (while the game composes or pushes) waits for the frame after."""
    moves, pushes = {}, []
    first_read = False
    waiting = [[], []]  # moves for the next push, and for the one after
    with open(path) as record:
        for line in record:
            what, when, kind, x, y = line.split()
            when = int(when)
            if what == "r":
                first_read = True
            elif what == "d":
                first_read = False
            elif what == "e" and int(kind) == SDL_MOUSEMOTION and pushes:
                waiting[0 if first_read else 1].append(((int(x), int(y)), when))
            elif what == "p":
                pushes.append(when)
                for place, left in waiting[0]:
                    moves[place] = (left, when)
                waiting = [waiting[1], []]
    return moves, pushes


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def figures(name, values_ms):
    return (f"{name}: median {statistics.median(values_ms):.1f} ms, 99th percentile "
            f"{percentile(values_ms, 0.99):.1f} ms, max {max(values_ms):.1f} ms "
            f"(n = {len(values_ms)})")


def report(sent, moves, pushes, cpu_seconds, wall_seconds, load_before):
    first, last = min(sent.values()), max(sent.values())
    matched = [(sent[p], *moves[p]) for p in sent if p in moves]
    if not matched:
        sys.exit("no move reached the game: is the window focused and shown?")
    print(f"moves sent {len(sent)}, matched in the record {len(matched)}")
    print(figures("event-to-present", [(push - left) / 1e6 for _, left, push in matched]))
    print(figures("injection-to-present", [(push - sent_at) / 1e6 for sent_at, _, push in matched]))
    during = [p for p in pushes if first <= p <= last]  # the cadence under input
    intervals = [(b - a) / 1e6 for a, b in zip(during, during[1:])]
    dropped = sum(1 for i in intervals if i > 1.5 * FRAME_MS)
    print(f"pushes during the moves {len(during)}: interval mean "
          f"{statistics.mean(intervals):.3f} ms, sd {statistics.pstdev(intervals):.2f} ms, "
          f"spread {max(intervals) - min(intervals):.2f} ms "
          f"({min(intervals):.2f} to {max(intervals):.2f}), largest distance from 1/60 s "
          f"{max(abs(i - FRAME_MS) for i in intervals):.2f} ms, dropped {dropped}")
    frames = len(pushes)
    print(f"game CPU {100 * cpu_seconds / wall_seconds:.1f} % of a core, "
          f"{1000 * cpu_seconds / max(1, frames):.2f} ms per frame over {frames} frames")
    print(f"load average before {load_before}, after {load_average()}")


def main():
    arguments = parse_arguments()
    game = os.path.realpath(os.path.join(arguments.native, "zuvo"))
    data = os.path.join(arguments.native, "data")
    if not os.access(game, os.X_OK) or not os.path.isdir(data):
        sys.exit(f"no {game} or {data}: build first")
    scratch = tempfile.mkdtemp()
    server = game_process = None
    try:
        shutil.copytree(data, os.path.join(scratch, "data"))  # the game writes beside its data
        record = os.path.join(scratch, "latency.log")
        server = Xserver(scratch)
        environment = dict(os.environ, DISPLAY=server.display, SDL_VIDEODRIVER="x11",
                           SDL_AUDIODRIVER="dummy", ZUVO_LATENCY_LOG=record)
        game_process = subprocess.Popen([game], cwd=os.path.join(scratch, "data"),
                                        env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        time.sleep(3)  # start-up and loading the pictures are not what is measured
        subprocess.run(["xdotool", "search", "--pid", str(game_process.pid), "windowfocus"],
                       env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        load_before = load_average()
        pointer = Pointer(server.display)
        ticks_before, wall_before = cpu_ticks(game_process.pid), time.monotonic()
        sent = inject(pointer, arguments.seconds, arguments.seed)
        cpu_seconds = (cpu_ticks(game_process.pid) - ticks_before) / os.sysconf("SC_CLK_TCK")
        wall_seconds = time.monotonic() - wall_before
        pointer.close()
        game_process.send_signal(signal.SIGTERM)  # ends as Escape does: the record is complete
        game_process.wait(timeout=10)
        moves, pushes = read_record(record)
        wall_after = wall_before + wall_seconds
        pushes = [p for p in pushes if wall_before * 1e9 <= p <= wall_after * 1e9]
        report(sent, moves, pushes, cpu_seconds, wall_seconds, load_before)
    finally:
        if game_process and game_process.poll() is None:
            game_process.kill()
            game_process.wait()
        if server:
            server.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
