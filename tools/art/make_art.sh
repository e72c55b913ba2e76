#!/usr/bin/env bash
# Builds the art tool (release preset) and redraws assets/sprites/backgrounds/*.png and
# assets/sprites/ui/*.png, or with an argument only the pictures whose name starts with it
# (make_art.sh ui/coin). The output is the same on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmere-art
build/release/tools/art/quillmere-art "$root" "$@"
