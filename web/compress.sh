#!/usr/bin/env bash
# Writes each of the page's files compressed beside itself, for web/serve.py to send as they are:
# NAME.br (Brotli at its highest quality, for the browsers that take it: all current ones) and
# NAME.gz (gzip, for the rest). The files are done side by side; the same bytes on every build.
#   web/compress.sh DIR
set -euo pipefail
command -v brotli >/dev/null ||
  { echo "compress: brotli is missing (Debian's brotli; scripts/web.sh installs it)" >&2; exit 1; }
pids=()
for f in "$1"/index.html "$1"/*.js "$1"/*.wasm "$1"/*.data; do
  [ -f "$f" ] || continue
  gzip -9 -n -k -f "$f" &
  pids+=($!)
  brotli -q 11 -f -o "$f.br" "$f" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
