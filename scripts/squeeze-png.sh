#!/usr/bin/env bash
# Recompresses PNG pictures in place without changing a pixel: zopflipng (Debian's zopfli) tries
# the row filters and the smaller colour types that hold the same pixels (grey, RGB without alpha,
# a palette) and deflates again with Zopfli. Colour under fully transparent pixels is kept.
# The same file gives the same bytes on every run. A file is rewritten only when the result is
# smaller. The art and skin tools' scripts run this on what they draw.
#   scripts/squeeze-png.sh FILE.png...     (QM_SQUEEZE_JOBS files at once, default 6)
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/squeeze-png.sh FILE.png..." >&2; exit 2; }
command -v zopflipng >/dev/null ||
  { echo "squeeze-png: zopflipng is missing (Debian's zopfli; scripts/setup.sh installs it)" >&2; exit 1; }
for f in "$@"; do
  [ -f "$f" ] || { echo "squeeze-png: no file $f" >&2; exit 1; }
done
# zopflipng says what went wrong on stdout; each file's report is shown only when it fails, and
# the others are still done.
printf '%s\0' "$@" | xargs -0 -n 1 -P "${QM_SQUEEZE_JOBS:-6}" sh -c \
  'log=$(zopflipng -y "$1" "$1" 2>&1) || { printf "squeeze-png: %s: %s\n" "$1" "$(echo "$log" | tail -n +2)" >&2; exit 1; }' sh ||
  exit 1
