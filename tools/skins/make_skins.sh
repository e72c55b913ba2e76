#!/usr/bin/env bash
# Builds the skin tool (release preset) and redraws the bottle skins: assets/sprites/bottles/*.png
# and assets/skins.json, the pictures recompressed losslessly. The output is the same on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmere-skins
# What the tool wrote is recompressed without a pixel changed (scripts/squeeze-png.sh).
since="$(mktemp)"
trap 'rm -f "$since"' EXIT
build/release/tools/skins/quillmere-skins "$root"
mapfile -d '' drawn < <(find assets/sprites/bottles -name '*.png' -newer "$since" -print0)
[ ${#drawn[@]} -eq 0 ] || bash scripts/squeeze-png.sh "${drawn[@]}"
