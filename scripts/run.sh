#!/usr/bin/env bash
# Builds the release preset and opens the game window. With no display it plays the whole
# flow headless instead (scripts/demo-flow.txt) and says where its screenshots are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmere
game=build/release/quillmere
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
out=${QM_DEMO_OUT:-build/demo}
mkdir -p "$out"
sed "s|@OUT@|$out|g" scripts/demo-flow.txt > "$out/demo-flow.txt"
"$game" --headless --script "$out/demo-flow.txt" "$@"
echo "No display: played the flow headless. Screenshots of every screen: $out/*.png"
