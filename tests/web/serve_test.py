#!/usr/bin/env python3
"""The page's server (web/serve.py) on the copies web/compress.sh writes: each Accept-Encoding a
browser may send gets the Brotli copy, the gzipped one or the file as it is, with the file's own
type, Vary: Accept-Encoding and a body that decodes to the file byte for byte.
   tests/web/serve_test.py ROOT"""
import gzip
import http.client
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def unbrotli(data):
    return subprocess.run(["brotli", "-d", "-c"], input=data, stdout=subprocess.PIPE, check=True).stdout


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="qm-serve-")
        rng = random.Random(7)
        words = [bytes(rng.choices(b"abcdefgh", k=rng.randint(2, 9))) for _ in range(300)]
        cls.files = {
            "index.html": b"<!doctype html><title>page</title>" + b" ".join(rng.choices(words, k=400)),
            "quillmere.js": b"var x = 1;\n" * 3000,
            # bytes of every value, so that no coding can pass by leaving them as text
            "quillmere.wasm": b"\0asm" + bytes(rng.getrandbits(8) for _ in range(20000)) + b"\0" * 20000,
            "quillmere.data": b"".join(rng.choices(words, k=5000)),
            "notes.txt": b"no compressed copy of this one\n",
        }
        for name, data in cls.files.items():
            with open(os.path.join(cls.dir, name), "wb") as f:
                f.write(data)
        subprocess.run(["bash", os.path.join(ROOT, "web", "compress.sh"), cls.dir], check=True)
        cls.port = free_port()
        cls.server = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), cls.dir, str(cls.port)])
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", cls.port), 0.2).close()
                break
            except OSError:
                if cls.server.poll() is not None:
                    raise RuntimeError("web/serve.py stopped at once")
                time.sleep(0.05)
        else:
            raise RuntimeError("web/serve.py does not answer on port %d" % cls.port)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        shutil.rmtree(cls.dir)

    def get(self, path, accept, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {} if accept is None else {"Accept-Encoding": accept}
        c.request(method, path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_compress_writes_both_copies_and_each_decodes_to_its_file(self):
        for name, data in self.files.items():
            path = os.path.join(self.dir, name)
            if name == "notes.txt":
                self.assertFalse(os.path.exists(path + ".br") or os.path.exists(path + ".gz"))
                continue
            with open(path + ".br", "rb") as f:
                br = f.read()
            with open(path + ".gz", "rb") as f:
                gz = f.read()
            self.assertEqual(unbrotli(br), data, name)
            self.assertEqual(gzip.decompress(gz), data, name)
            self.assertLess(len(br), len(data), name)

    def test_each_accept_encoding_gets_its_coding(self):
        cases = [  # (Accept-Encoding or None for none sent, coding expected or None for the file)
            (None, None),
            ("", None),
            ("identity", None),
            ("gzip", "gzip"),
            ("x-gzip", "gzip"),
            ("deflate, gzip", "gzip"),
            ("br", "br"),
            ("gzip, deflate, br, zstd", "br"),  # what Chromium sends
            ("gzip, deflate, br", "br"),
            ("BR, GZIP", "br"),
            ("br;q=0, gzip", "gzip"),
            ("br; q=0.0, gzip;q=0.5", "gzip"),
            ("gzip;q=1.0, br;q=0.5", "gzip"),  # the higher weight goes
            ("gzip;q=0.5, br;q=0.5", "br"),  # on a tie the smaller copy
            ("gzip;q=0", None),
            ("br;q=0, gzip;q=0", None),
            ("br;q=0", None),
            ("*", "br"),
            ("*;q=0", None),
            ("gzip, *;q=0", "gzip"),
            ("br;q=zero, gzip", "gzip"),  # a weight that cannot be read refuses
            ("brotli, gzipped", None),  # names, not parts of them
            ("deflate", None),
        ]
        for name in ("index.html", "quillmere.js", "quillmere.wasm", "quillmere.data"):
            for accept, expected in cases:
                with self.subTest(file=name, accept=accept):
                    r, body = self.get("/" + name, accept)
                    self.assertEqual(r.status, 200)
                    self.assertEqual(r.getheader("Content-Encoding"), expected)
                    self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                    self.assertEqual(int(r.getheader("Content-Length")), len(body))
                    decoded = {None: lambda b: b, "gzip": gzip.decompress, "br": unbrotli}[expected](body)
                    self.assertEqual(decoded, self.files[name])

    def test_types_are_those_of_the_files_themselves(self):
        types = {"index.html": "text/html; charset=utf-8", "quillmere.js": "text/javascript",
                 "quillmere.wasm": "application/wasm", "quillmere.data": "application/octet-stream"}
        for name, type_ in types.items():
            for accept in (None, "gzip", "br"):
                with self.subTest(file=name, accept=accept):
                    r, _ = self.get("/" + name, accept)
                    self.assertEqual(r.getheader("Content-Type"), type_)

    def test_the_folder_is_its_index_and_head_sends_no_body(self):
        r, body = self.get("/", "gzip, br")
        self.assertEqual(r.getheader("Content-Encoding"), "br")
        self.assertEqual(unbrotli(body), self.files["index.html"])
        r, body = self.get("/?from=home", "gzip")
        self.assertEqual(gzip.decompress(body), self.files["index.html"])
        r, body = self.get("/quillmere.wasm", "br", method="HEAD")
        self.assertEqual(r.status, 200)
        self.assertEqual(body, b"")
        self.assertEqual(int(r.getheader("Content-Length")), os.path.getsize(os.path.join(self.dir, "quillmere.wasm.br")))

    def test_a_file_without_copies_goes_as_it_is_and_a_missing_one_is_not_found(self):
        r, body = self.get("/notes.txt", "gzip, br")
        self.assertIsNone(r.getheader("Content-Encoding"))
        self.assertEqual(body, self.files["notes.txt"])
        r, _ = self.get("/missing.js", "gzip, br")
        self.assertEqual(r.status, 404)


if __name__ == "__main__":
    unittest.main(verbosity=1)
