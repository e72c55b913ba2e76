#!/usr/bin/env bash
# The page's copy of assets/: everything as it is, but the WAV effects as Ogg Vorbis (the game
# in the browser asks for NAME.ogg where it names NAME.wav), which is a fraction of the bytes.
#   web/stage_assets.sh ASSETS OUT
# Encoded files are kept in OUT.ogg/ and made again only when their WAV is newer.
set -euo pipefail
src="$1" out="$2"
ogg="$out.ogg"
mkdir -p "$ogg"
rm -rf "$out.tmp"
cp -r "$src" "$out.tmp"
find "$out.tmp" -name '*.wav' -print0 | while IFS= read -r -d '' wav; do
  rel="${wav#"$out.tmp"/}"
  enc="$ogg/${rel%.wav}.ogg"
  if [ ! -f "$enc" ] || [ "$src/$rel" -nt "$enc" ]; then
    mkdir -p "$(dirname "$enc")"
    # a fixed stream serial keeps the page's data file the same from one build to the next
    oggenc --quiet -q 2 --serial 1 -o "$enc" "$src/$rel"
  fi
  cp "$enc" "${wav%.wav}.ogg"
  rm "$wav"
done
rm -rf "$out"
mv "$out.tmp" "$out"
