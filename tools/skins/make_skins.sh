#!/usr/bin/env bash
# Builds the skin tool and redraws the bottle skins: assets/sprites/bottles/*.png and
# assets/skins.json. The output is the same on every run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TMPDIR:-/tmp}/quillmere-skins"
mkdir -p "$build"
${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -o "$build/quillmere-skins" "$here"/*.cpp
"$build/quillmere-skins" "$root"
