"""Serves a directory on 127.0.0.1 from the first free port from the one given (default
8000), and prints the page's address once it listens. The server binds the port itself: a
port probed free and released could be taken by another process before a server binds it.

    python3 scripts/page_server.py DIRECTORY [FIRST_PORT]
"""
import functools
import http.server
import os
import sys


def server_bind(directory, first):
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=directory)
    for port in range(first, first + 100):
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            continue
    raise SystemExit(f"no free port from {first} to {first + 99}")


def main():
    directory = sys.argv[1]
    if not os.path.isdir(directory):
        raise SystemExit(f"no directory {directory} to serve")
    server = server_bind(directory, int(sys.argv[2]) if len(sys.argv) > 2 else 8000)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    with server:
        server.serve_forever()


if __name__ == "__main__":
    main()
