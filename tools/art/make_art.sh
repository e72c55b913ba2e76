#!/usr/bin/env bash
# Builds the art tool (release preset) and redraws assets/sprites/backgrounds/*.png,
# assets/sprites/ui/*.png and web/icons/*.png (the page's home-screen icons), or with an argument
# only the pictures whose name starts with it (make_art.sh ui/coin), then recompresses them
# losslessly. The output is the same on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmere-art
# What the tool wrote is recompressed without a pixel changed (scripts/squeeze-png.sh).
since="$(mktemp)"
trap 'rm -f "$since"' EXIT
build/release/tools/art/quillmere-art "$root" "$@"
mapfile -d '' drawn < <(find assets/sprites/backgrounds assets/sprites/ui web/icons -name '*.png' -newer "$since" -print0)
[ ${#drawn[@]} -eq 0 ] || bash scripts/squeeze-png.sh "${drawn[@]}"
