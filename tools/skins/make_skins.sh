#!/usr/bin/env bash
# Builds the skin tool (release preset) and redraws the bottle skins: assets/sprites/bottles/*.png
# and assets/skins.json. The output is the same on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmere-skins
build/release/tools/skins/quillmere-skins "$root"
