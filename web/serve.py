#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1. Each file goes as its Brotli copy (NAME.br, made by the
build) to a browser that accepts br, else as its gzipped copy (NAME.gz) to one that accepts gzip,
else as it is; always with the type of the file itself, Vary: Accept-Encoding and an ETag (a
request that names it gets 304 and no body). Of two codings
a browser accepts, the one it weighs higher goes (q=), Brotli on a tie; q=0 refuses one.
   web/serve.py DIR [PORT]"""
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
         ".png": "image/png"}
# The copies the build makes, smallest first: on a tie of weights the first goes.
CODINGS = (("br", ".br"), ("gzip", ".gz"))


def weights(header):
    """Accept-Encoding as {coding: q}, names in lower case; a weight that cannot be read is 0."""
    out = {}
    for part in header.split(","):
        name, *params = [p.strip() for p in part.split(";")]
        if not name:
            continue
        q = 1.0
        for p in params:
            key, _, value = p.partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value.strip())
                except ValueError:
                    q = 0.0
        name = name.lower()
        out["gzip" if name == "x-gzip" else name] = q
    return out


def choose(header, path):
    """The (coding, file) to send for the file at path, coding None for the file as it is."""
    accepted = weights(header or "")
    anything = accepted.get("*", 0.0)  # the weight of every coding not named
    best = (None, path, 0.0)
    for coding, suffix in CODINGS:
        q = accepted.get(coding, anything)
        if q > best[2] and os.path.isfile(path + suffix):
            best = (coding, path + suffix, q)
    return best[0], best[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # a folder's redirect or listing, or not found
        coding, sent = choose(self.headers.get("Accept-Encoding"), path)
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        # A copy the browser holds already is not sent again (the service worker's fetches after
        # the first load revalidate what that load brought).
        stat = os.fstat(f.fileno())
        etag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}"'
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            f.close()
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("ETag", etag)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], self.guess_type(path)))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    http.server.ThreadingHTTPServer(("127.0.0.1", port), handler).serve_forever()


if __name__ == "__main__":
    main()
