#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1 and prints its address.

Usage: serve-web.py [SITE_DIR [PORT]]  (defaults: build-web/site, the first free port
from 8000; 0 lets the system pick one). Only the standard library; stop it with Ctrl-C.
"""
import functools
import http.server
import socket
import sys


def free_port(start):
    for port in range(start, start + 100):
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    raise SystemExit("serve-web: no free port from %d" % start)


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else "build-web/site"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else free_port(8000)
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        # The port bound, which PORT=0 leaves to the system.
        bound = server.server_address[1]
        print("Quillfen in the browser: http://127.0.0.1:%d/" % bound, flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
