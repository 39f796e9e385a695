#!/usr/bin/env python3
"""Without a display (no DISPLAY, no WAYLAND_DISPLAY, no video driver named), zuvo must say
so and end with exit code 1 at once rather than run unseen on a driver that shows nothing.

  no_display.py --zuvo BUILD/zuvo --data BUILD/data"""

import argparse
import os
import subprocess
import sys
import time

BOUND_SECONDS = 10


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zuvo", required=True)
    parser.add_argument("--data", required=True, help="the generated data directory")
    args = parser.parse_args()
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    started = time.monotonic()
    try:
        done = subprocess.run([os.path.abspath(args.zuvo)], cwd=args.data, env=environment,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=BOUND_SECONDS)
    except subprocess.TimeoutExpired:
        print(f"FAILED: zuvo still ran after {BOUND_SECONDS} s without a display")
        return 1
    seconds = time.monotonic() - started
    failures = []
    if done.returncode != 1:
        failures.append(f"exit code {done.returncode}, not 1")
    if "no display" not in done.stderr:
        failures.append(f"no \"no display\" message; it said {done.stderr!r}")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"passed: exit code 1 after {seconds:.2f} s with the message")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
