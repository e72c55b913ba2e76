#!/usr/bin/env python3
"""Writes the page's service worker (DIR/sw.js) from web/service_worker.js: the list of the
build's files with each one's SHA-256, and the build's key, a digest of that list, which names
the worker's cache. Every file of DIR but the worker itself and the compressed copies is listed.
   web/offline.py DIR"""
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def build_files(folder):
    names = []
    for base, _, files in os.walk(folder):
        for f in files:
            name = os.path.relpath(os.path.join(base, f), folder).replace(os.sep, "/")
            if name == "sw.js" or name.endswith((".br", ".gz")):
                continue
            names.append(name)
    return sorted(names)


def main():
    folder = sys.argv[1]
    files = {}
    for name in build_files(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = hashlib.sha256(f.read()).hexdigest()
    key = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    with open(os.path.join(HERE, "service_worker.js"), encoding="utf-8") as f:
        worker = f.read()
    head = (f"const kBuild = {json.dumps(key)};\n"
            f"const kFiles = {json.dumps(files, indent=1, sort_keys=True)};\n")
    with open(os.path.join(folder, "sw.js"), "w", encoding="utf-8") as f:
        f.write(head + worker)


if __name__ == "__main__":
    main()
