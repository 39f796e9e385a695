#!/usr/bin/env python3
"""The scripts' clean-up at exit runs to its end and keeps the exit code (scripts/lib.sh
with its page server already gone, bench/present.sh with the game it ends, the package check
when it fails), and the web scripts' page server is theirs, answering, or a loud failure.

  script_exits.py --root SOURCE_DIR"""

import argparse
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

ROOT = ""
FIRST_PORT = 8300


def web_script(body, cwd=None):
    """Runs `body` in bash after scripts/lib.sh, as the web scripts do."""
    script = f'set -euo pipefail\n. "{ROOT}/scripts/lib.sh"\n{body}'
    return subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=60, cwd=cwd)


class WebScratch(unittest.TestCase):
    def test_clean_up_after_the_server_died_removes_everything_and_keeps_the_code(self):
        with tempfile.TemporaryDirectory() as page:
            for code in (0, 3):
                run = web_script(f'scratch_make\npage_serve "{page}" {FIRST_PORT}\necho "$work"\n'
                                 f'kill "$server"\nwait "$server" || true\nexit {code}')
                self.assertEqual(run.returncode, code, run.stderr)
                self.assertFalse(os.path.exists(run.stdout.strip()), "the scratch directory stays")

    def test_the_page_comes_from_our_server_beside_another_listener(self):
        with tempfile.TemporaryDirectory() as page, socket.socket() as other:
            with open(os.path.join(page, "marker"), "w") as marker:
                marker.write("ours")
            other.bind(("127.0.0.1", 0))
            other.listen()
            taken = other.getsockname()[1]
            run = web_script(f'scratch_make\npage_serve "{page}" {taken}\necho "$port"\n'
                             'python3 -c "import sys, urllib.request; '
                             'print(urllib.request.urlopen(sys.argv[1]).read().decode())" '
                             '"http://127.0.0.1:$port/marker"')
            self.assertEqual(run.returncode, 0, run.stderr)
            port, said = run.stdout.split()
            self.assertNotEqual(int(port), taken)
            self.assertEqual(said, "ours")

    def test_a_server_that_cannot_serve_fails_loudly(self):
        with tempfile.TemporaryDirectory() as scratch:
            started = time.monotonic()
            run = web_script(f'scratch_make\npage_serve "{scratch}/missing" {FIRST_PORT}\necho went on')
            self.assertNotEqual(run.returncode, 0)
            self.assertNotIn("went on", run.stdout)
            self.assertIn("did not answer", run.stderr)
            self.assertLess(time.monotonic() - started, 20, "it waited for a server that had ended")


def processes_with(variable, value):
    """Our processes whose environment holds variable=value."""
    found = []
    wanted = f"{variable}={value}".encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            continue
    return found


class PresentBench(unittest.TestCase):
    def test_a_failure_while_the_game_runs_ends_the_game_and_the_x_server_and_removes_the_scratch(self):
        with tempfile.TemporaryDirectory() as build, tempfile.TemporaryDirectory() as private:
            os.mkdir(os.path.join(build, "data"))
            game = os.path.join(build, "zuvo")
            with open(game, "w") as script:
                script.write("#!/bin/sh\nexec sleep 60\n")
            os.chmod(game, 0o755)
            environment = dict(os.environ, TMPDIR=private)
            # An unreadable measuring time fails the run once the game has started.
            run = subprocess.run([os.path.join(ROOT, "bench/present.sh"), "--native", build,
                                  "--seconds", "x", "--sizes", "320x240"],
                                 env=environment, capture_output=True, text=True, timeout=60)
            left = processes_with("TMPDIR", private)
            for pid in left:
                os.kill(pid, signal.SIGKILL)
            self.assertEqual(run.returncode, 1, run.stderr)
            self.assertEqual(left, [], "processes of the run still going")
            self.assertEqual(os.listdir(private), [], "the scratch directory stays")


class PackageCheck(unittest.TestCase):
    def test_a_failing_check_removes_its_unpacked_folder(self):
        with tempfile.TemporaryDirectory() as build, tempfile.TemporaryDirectory() as private:
            # Building is not what is checked here: cmake and cpack do nothing, and the
            # package they would have made is no package.
            tools = os.path.join(private, "tools")
            os.mkdir(tools)
            for tool in ("cmake", "cpack"):
                with open(os.path.join(tools, tool), "w") as script:
                    script.write("#!/bin/sh\nexit 0\n")
                os.chmod(os.path.join(tools, tool), 0o755)
            version = subprocess.run(["dpkg-parsechangelog", "-l", os.path.join(ROOT, "packaging/changelog"),
                                      "-S", "Version"], capture_output=True, text=True, check=True).stdout.strip()
            architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                                          check=True).stdout.strip()
            open(os.path.join(build, f"zuvo_{version}_{architecture}.deb"), "w").close()
            scratch = os.path.join(private, "scratch")
            os.mkdir(scratch)
            environment = dict(os.environ, TMPDIR=scratch, PATH=tools + os.pathsep + os.environ["PATH"])
            run = subprocess.run([os.path.join(ROOT, "scripts/stages/package.sh"), "--native", build], env=environment,
                                 capture_output=True, text=True, timeout=60)
            self.assertNotEqual(run.returncode, 0, run.stdout)
            self.assertEqual(os.listdir(scratch), [], "the unpacked folder stays")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    args, rest = parser.parse_known_args()
    ROOT = os.path.abspath(args.root)
    unittest.main(argv=[sys.argv[0]] + rest)
