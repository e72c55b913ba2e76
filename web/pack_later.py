#!/usr/bin/env python3
"""Packs a folder into one file for web/later_pre.js: a 4-byte little-endian length, a JSON
index of [path, start, end] (byte offsets after the index, paths under /assets), then the files.
   web/pack_later.py FOLDER OUT"""
import json
import os
import struct
import sys


def main():
    folder, out = sys.argv[1], sys.argv[2]
    files = []
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            full = os.path.join(root, name)
            files.append(("/assets/" + os.path.relpath(full, folder).replace(os.sep, "/"), full))
    files.sort()  # the same bytes from one build to the next
    index, blobs, at = [], [], 0
    for path, full in files:
        with open(full, "rb") as f:
            data = f.read()
        index.append([path, at, at + len(data)])
        blobs.append(data)
        at += len(data)
    head = json.dumps(index, separators=(",", ":")).encode()
    with open(out + ".tmp", "wb") as f:
        f.write(struct.pack("<I", len(head)))
        f.write(head)
        for data in blobs:
            f.write(data)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
