#!/usr/bin/env bash
# Rebuilds every audio clip of the game from code: builds the generator (release preset), writes
# the effects as WAV into assets/sounds/, and encodes the two music loops there as Ogg Vorbis.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/assets/sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! command -v oggenc >/dev/null 2>&1; then
    echo "make_sounds.sh: installing vorbis-tools for oggenc" >&2
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq vorbis-tools >/dev/null
fi

(cd "$root" && bash scripts/setup.sh && cmake --preset release >/dev/null &&
    cmake --build --preset release --target quillmere-sounds)
"$root/build/release/tools/sounds/quillmere-sounds" "$out" "$work"

# A fixed stream serial keeps the encoded files identical from one run to the next.
for name in music_menu music_gameplay; do
    oggenc --quiet -q 3 --serial 1 -o "$out/$name.ogg" "$work/$name.wav"
done
ls -l "$out"
