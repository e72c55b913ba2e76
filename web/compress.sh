#!/usr/bin/env bash
# Gzips the page's files beside themselves (NAME.gz), for web/serve.py to send as they are.
set -euo pipefail
for f in "$1"/index.html "$1"/*.js "$1"/*.wasm "$1"/*.data; do
  [ -f "$f" ] && gzip -9 -n -k -f "$f"
done
