#!/usr/bin/env python3
"""A plain static server for the web build's tests, as a game host would be: files only,
no special headers (no cross-origin isolation, no compression), on 127.0.0.1.

    tests/web/serve.py DIR [PORT]     serve DIR; PORT 0 (the default) takes a free one

Prints "serving http://127.0.0.1:PORT/" once it listens, then logs one line per request
to standard error. Ends on SIGTERM or Ctrl+C.
"""
import functools
import http.server
import signal
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # .wasm must be application/wasm for streaming compilation; the rest as Python knows them.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".mjs": "text/javascript"}

    def end_headers(self):
        # Each test sees the files as they are now.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
