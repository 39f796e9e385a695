#!/usr/bin/env python3
"""The board server end to end, on the database named by ZUVO_BOARD_TEST_DATABASE ("sqlite",
or a postgresql:// address): zuvo-board started on loopback, submissions verified, refused,
paged, and the server killed outright mid-burst (on PostgreSQL: one of three servers).

  ZUVO_BOARD_TEST_DATABASE=... tests/board/board_test.py BUILD RUNS
RUNS: a folder of run files made by tests/board/runs_make.sh (distinct, valid runs)."""
import concurrent.futures
import glob
import http.client
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = RUNS = DATABASE = None


def request(port, method, path, body=None, timeout=60):
    """(status, headers, body bytes) of one request to the server on 127.0.0.1:port."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request(method, path, body=body,
                           headers={"Content-Type": "application/octet-stream"} if body is not None else {})
        response = connection.getresponse()
        return response.status, dict(response.getheaders()), response.read()
    finally:
        connection.close()


def submit(port, run, name="Abc"):
    status, headers, body = request(port, "POST", "/api/runs?name=" + name, run)
    return status, headers, json.loads(body) if body else None


def board(port, by="score", limit=100, after=None):
    path = f"/api/board?by={by}&limit={limit}" + (f"&after={after}" if after else "")
    status, _, body = request(port, "GET", path)
    assert status == 200, (status, body)
    return json.loads(body)


def whole_board(port, by="score", limit=100):
    """Every entry of a board, read `limit` a page."""
    entries, after = [], None
    while True:
        page = board(port, by, limit, after)
        entries += page["entries"]
        after = page["next"]
        if not after:
            return entries


def read(path):
    with open(path, "rb") as file:
        return file.read()


def crc_fixed(run):
    """The run with its trailing CRC-32 made right again, as a forger would."""
    body = run[:-4]
    return body + (zlib.crc32(body) & 0xFFFFFFFF).to_bytes(4, "little")


def header_patched(run, at, new):
    return crc_fixed(run[:at] + new + run[at + len(new):])


class Server:
    """One zuvo-board on a free loopback port."""

    def __init__(self, database, data_dir, *options):
        self.process = subprocess.Popen(
            [os.path.join(BUILD, "zuvo-board"), "--port", "0", "--database", database,
             "--data-dir", data_dir, "--game-data", os.path.join(BUILD, "data"),
             "--workers", "2", "--flood", "0", *options],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        assert match, "zuvo-board did not start: " + line
        self.port = int(match.group(1))

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            assert self.process.wait(timeout=30) == 0
        self.process.stdout.close()

    def kill(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()


class BoardTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="board_test_")
        self.servers = []
        if DATABASE == "sqlite":
            self.database = os.path.join(self.scratch, "board.sqlite")
        else:
            self.database = DATABASE
            subprocess.run(["psql", "-q", "-d", DATABASE, "-c",
                            "DROP TABLE IF EXISTS runs, jobs, schema_version"], check=True)

    def tearDown(self):
        for server in self.servers:
            server.kill()
        shutil.rmtree(self.scratch)

    def server(self, *options):
        server = Server(self.database, self.scratch, *options)
        self.servers.append(server)
        return server

    def runs(self):
        return sorted(glob.glob(os.path.join(RUNS, "*.run")))

    def test_runs_are_accepted_with_the_values_zuvo_verify_prints(self):
        server = self.server()
        corpus = sorted(glob.glob(os.path.join(ROOT, "tests/game/runs/*.run")))
        for path in corpus:
            printed = subprocess.run([os.path.join(BUILD, "zuvo"), "--verify", path],
                                     capture_output=True, text=True, check=True).stdout
            score, floor, round_ = map(int, re.search(r"score (\d+) floor (\d+) round (\d+)", printed).groups())
            status, _, entry = submit(server.port, read(path), "zed")
            self.assertEqual(status, 201, (path, entry))
            self.assertEqual((entry["score"], entry["floor"], entry["round"], entry["name"]),
                             (score, floor, round_, "Zed"), path)
            status, _, body = request(server.port, "GET", "/api/runs/%d" % entry["id"])
            self.assertEqual(json.loads(body)["score"], score)
            status, headers, body = request(server.port, "GET", entry["run"])
            self.assertEqual((status, body), (200, read(path)))
        # Every board in order, best first and ties to the earlier submission, the same
        # whether read whole or one entry a page.
        for by in ("score", "floor", "round"):
            entries = whole_board(server.port, by)
            self.assertEqual(len(entries), len(corpus))
            self.assertEqual(entries, sorted(entries, key=lambda entry: (-entry[by], entry["id"])))
            self.assertEqual(whole_board(server.port, by, limit=1), entries)

    def test_bad_submissions_are_refused_with_their_reason_and_nothing_is_stored(self):
        server = self.server("--max-frames", "30000")
        run = read(self.runs()[0])
        name_at = 8 + 2 + 1  # magic, format version, the game version's length
        version_length = run[10]
        data_sum_at = name_at + version_length
        status, _, _ = submit(server.port, read(self.runs()[1]))  # one on the board already
        self.assertEqual(status, 201)
        long_run = max((read(path) for path in self.runs()), key=len)
        cases = [
            ("foreign", b"GIF89a" + bytes(200), "Abc", 415, "not_a_run"),
            ("empty", b"", "Abc", 415, "not_a_run"),
            ("truncated", run[:len(run) // 2], "Abc", 422, "damaged"),
            ("one changed byte", run[:300] + bytes([run[300] ^ 0x10]) + run[301:], "Abc", 422, "damaged"),
            ("newer format", header_patched(run, 8, b"\x09\x00"), "Abc", 422, "other_version"),
            ("other game version", header_patched(run, name_at, b"9" * version_length), "Abc", 422, "other_version"),
            ("other data", header_patched(run, data_sum_at, b"\x01" * 8), "Abc", 422, "other_data"),
            ("input forged, checksum rewritten", header_patched(run, len(run) // 2, b"\x05\x05\x05"), "Abc", 422, None),
            ("duplicate", read(self.runs()[1]), "Abc", 409, "duplicate"),
            ("too large", run + bytes(1 << 20), "Abc", 413, "too_large"),
            ("bad name: digit", run, "a1", 400, "bad_name"),
            ("bad name: four letters", run, "abcd", 400, "bad_name"),
            ("bad name: markup", run, "%3Cb%3E", 400, "bad_name"),
            ("bad name: none", run, "", 400, "bad_name"),
        ]
        for label, body, name, want_status, want_error in cases:
            status, headers, answer = submit(server.port, body, name)
            self.assertEqual(status, want_status, (label, answer))
            if want_error:
                self.assertEqual(answer["error"], want_error, label)
            self.assertTrue(answer["reason"], label)
        # Alone on the database: on PostgreSQL any server's workers take any submission.
        server.stop()
        short = self.server("--max-frames", "10")
        status, _, answer = submit(short.port, long_run)
        self.assertEqual((status, answer["error"]), (413, "too_long"))
        short.stop()
        flood = self.server("--flood", "3")
        answers = [submit(flood.port, path_run)[0:2] for path_run in (read(p) for p in self.runs()[2:6])]
        self.assertEqual([status for status, _ in answers], [201, 201, 201, 429])
        self.assertGreater(int(answers[3][1]["Retry-After"]), 0)
        self.assertEqual(len(whole_board(flood.port)), 4)  # the first and the flood's three

    def test_every_run_answered_201_survives_a_kill_mid_burst(self):
        server = self.server()
        runs = [read(path) for path in self.runs()]
        accepted = []

        def send(run):
            try:
                status, _, entry = submit(server.port, run)
                if status == 201:
                    accepted.append(entry["id"])
            except (OSError, http.client.HTTPException):
                pass  # the server went away before answering: the run may or may not be there

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            futures = [pool.submit(send, run) for run in runs]
            while len(accepted) < len(runs) // 3 and not all(future.done() for future in futures):
                concurrent.futures.wait(futures, timeout=0.05, return_when=concurrent.futures.FIRST_COMPLETED)
            server.kill()
        self.assertGreater(len(accepted), 0)
        again = self.server()
        ids = [entry["id"] for entry in whole_board(again.port)]
        self.assertEqual(len(ids), len(set(ids)))
        self.assertTrue(set(accepted) <= set(ids), (accepted, ids))
        for entry_id in ids:  # every entry whole: its run file reads back and verifies again
            status, _, body = request(again.port, "GET", "/api/runs/%d.run" % entry_id)
            self.assertEqual(status, 200)
            self.assertEqual(submit(again.port, body)[0], 409)

    @unittest.skipIf(os.environ.get("ZUVO_BOARD_TEST_DATABASE") == "sqlite", "many servers share PostgreSQL")
    def test_three_servers_on_one_database_lose_nothing_when_one_is_killed(self):
        servers = [self.server() for _ in range(3)]
        runs = [read(path) for path in self.runs()]
        accepted, lost_with_server = [], []

        def send(at, run):
            port = servers[at % 3].port
            try:
                status, _, entry = submit(port, run)
                if status == 201:
                    accepted.append(entry["id"])
                else:
                    self.assertIn(status, (409,), entry)
            except (OSError, http.client.HTTPException):
                lost_with_server.append(at)

        with concurrent.futures.ThreadPoolExecutor(9) as pool:
            futures = [pool.submit(send, at, run) for at, run in enumerate(runs)]
            while len(accepted) < 3 and not all(future.done() for future in futures):
                concurrent.futures.wait(futures, timeout=0.05, return_when=concurrent.futures.FIRST_COMPLETED)
            servers[0].kill()
            for future in futures:
                future.result()
        # The others answered every submission sent to them.
        self.assertTrue(all(at % 3 == 0 for at in lost_with_server), lost_with_server)
        ids = [entry["id"] for entry in whole_board(servers[1].port)]
        self.assertTrue(set(accepted) <= set(ids))
        self.assertEqual(len(ids), len(set(ids)))
        # What the killed server had taken in is on the board once or not at all: sent again,
        # each is either already there or taken now.
        for at in lost_with_server:
            self.assertIn(submit(servers[2].port, runs[at])[0], (201, 409))
        hashes = [request(servers[1].port, "GET", entry["run"])[2] for entry in whole_board(servers[1].port)]
        self.assertEqual(len(hashes), len(set(hashes)))

    @unittest.skipUnless(os.environ.get("ZUVO_BOARD_TEST_DATABASE") == "sqlite", "the page is the same on both")
    def test_the_page_shows_the_boards_with_names_as_text(self):
        server = self.server()
        for path in self.runs()[:4]:
            self.assertEqual(submit(server.port, read(path))[0], 201)
        server.stop()
        # Names are checked on the way in; one that reached the database some other way
        # still shows as text.
        markup = '<img src=x onerror=alert(1)>'
        with sqlite3.connect(self.database) as db:
            db.execute("UPDATE runs SET name = ? WHERE id = 2", (markup,))
        server = self.server()
        subprocess.run(["node", os.path.join(HERE, "page_test.js"),
                        "http://127.0.0.1:%d/" % server.port, markup], check=True)

    @unittest.skipUnless(os.environ.get("ZUVO_BOARD_TEST_DATABASE") == "sqlite", "one server's own cache")
    def test_reads_are_answered_from_the_cache_until_the_next_write(self):
        server = self.server()
        runs = self.runs()
        self.assertEqual(submit(server.port, read(runs[0]), "Abc")[0], 201)
        before = board(server.port)
        entry = request(server.port, "GET", "/api/runs/1")[2]
        # Changed behind the server's back: only its own writes make it read again.
        with sqlite3.connect(self.database) as db:
            db.execute("UPDATE runs SET name = 'Zzz'")
        self.assertEqual(board(server.port), before)
        self.assertEqual(request(server.port, "GET", "/api/runs/1")[2], entry)
        self.assertEqual(submit(server.port, read(runs[1]), "Bcd")[0], 201)
        names = [row["name"] for row in board(server.port)["entries"]]
        self.assertEqual(sorted(names), ["Bcd", "Zzz"])
        self.assertEqual(json.loads(request(server.port, "GET", "/api/runs/1")[2])["name"], "Zzz")

    def test_the_fuzzers_corpus_is_answered_and_the_server_stays_up(self):
        server = self.server()
        files = [path for folder in ("corpus", "regressions")
                 for path in glob.glob(os.path.join(ROOT, "fuzz", folder, "**/*"), recursive=True)
                 if os.path.isfile(path)]
        self.assertTrue(files)
        for path in files:
            status, _, answer = submit(server.port, read(path))
            self.assertIn(status, (201, 409, 413, 415, 422), (path, answer))
        status, _, body = request(server.port, "GET", "/healthz")
        self.assertEqual((status, json.loads(body)["ok"]), (200, True))


if __name__ == "__main__":
    BUILD, RUNS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    DATABASE = os.environ["ZUVO_BOARD_TEST_DATABASE"]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
