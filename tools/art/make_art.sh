#!/usr/bin/env bash
# Builds the art tool and redraws assets/sprites/backgrounds/*.png and assets/sprites/ui/*.png.
# It shares the skin tool's canvas and PNG writer. The output is the same on every run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
skins="$root/tools/skins"
build="${TMPDIR:-/tmp}/qm-art"
mkdir -p "$build"
${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -I"$skins" -o "$build/quillmere-art" "$here"/*.cpp \
    "$skins/canvas.cpp" "$skins/geometry.cpp" "$skins/png_writer.cpp"
"$build/quillmere-art" "$root" "$@"
