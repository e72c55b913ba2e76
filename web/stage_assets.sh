#!/usr/bin/env bash
# The page's copy of assets/: everything as it is, but the WAV effects as Ogg Vorbis (the game
# in the browser asks for NAME.ogg where it names NAME.wav) and the opaque backgrounds as JPEG,
# each a fraction of the bytes. The sounds and the pictures the launch scene does not draw go to
# LATER instead, a file the page fetches after its first frame (web/later_pre.js): nothing sounds
# before the player's first touch, and the launch scene waits for the pictures.
#   web/stage_assets.sh ASSETS OUT LATER
# Encoded files are kept in OUT.ogg/ and made again only when their source is newer.
set -euo pipefail
src="$1" out="$2" later="$3"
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
# The backgrounds are opaque photographs of a kind: JPEG at a quality that no eye tells apart
# holds each in a fifth of the PNG's bytes (the game in the browser falls back to NAME.jpg).
for png in "$out.tmp"/sprites/backgrounds/*.png; do
  rel="${png#"$out.tmp"/}"
  [ "$(identify -format '%[opaque]' "$src/$rel")" = "true" ] || continue
  enc="$ogg/${rel%.png}.jpg"
  if [ ! -f "$enc" ] || [ "$src/$rel" -nt "$enc" ]; then
    mkdir -p "$(dirname "$enc")"
    convert "$src/$rel" -strip -quality 90 -sampling-factor 4:4:4 "$enc"
  fi
  cp "$enc" "${png%.png}.jpg"
  rm "$png"
done
rm -rf "$later" && mkdir -p "$later"
mv "$out.tmp/sounds" "$later/sounds"
# Of the pictures, the first file holds only what the launch scene draws before it waits for the
# rest (progress/flow/splash_script.cpp): its backdrop. The browser test fails on any picture
# asked for before it is there.
keep="sprites/backgrounds/bg0.jpg"
mv "$out.tmp/sprites" "$later/sprites"
mkdir -p "$out.tmp/$(dirname "$keep")"
mv "$later/$keep" "$out.tmp/$keep"
rm -rf "$out"
mv "$out.tmp" "$out"
