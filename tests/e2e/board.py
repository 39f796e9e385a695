"""A board of the test's own on a loopback port, for the game to send its record runs to:
it takes every POST /api/runs (201, an entry) and keeps the bodies it was sent."""

import http.server
import json
import threading


class TestBoard:
    def __init__(self):
        self.bodies = []
        board = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                if self.path.split("?")[0] == "/api/runs":
                    board.bodies.append(body)
                answer = json.dumps({"id": len(board.bodies), "name": "Zya", "score": 0,
                                     "floor": 0, "round": 1}).encode()
                self.send_response(201)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(answer)))
                self.end_headers()
                self.wfile.write(answer)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
