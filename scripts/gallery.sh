#!/usr/bin/env bash
# Writes the gallery (scripts/gallery.txt: every screen and dialog, a picture and a dump each)
# at every window shape we check, one folder per shape under OUT.
# Usage: scripts/gallery.sh OUT [GAME_BINARY]
set -euo pipefail
out=${1:?usage: scripts/gallery.sh OUT [GAME_BINARY]}
here="$(cd "$(dirname "$0")" && pwd)"
game=${2:-$here/../build/debug/quillmere}
for size in 1080x1920 1080x2340 1080x2520 1440x3200 1920x1080; do
  mkdir -p "$out/$size"
  sed "s|@OUT@|$out/$size|g" "$here/gallery.txt" > "$out/$size/script.txt"
  "$game" --headless --size "$size" --script "$out/$size/script.txt"
  echo "gallery: $out/$size"
done
