#!/usr/bin/env bash
# Builds the release preset and opens the game window. With no display it runs a short
# headless demo instead and says where its screenshot is.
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
sed "s|@OUT@|$out|g" scripts/demo.txt > "$out/demo-script.txt"
"$game" --headless --script "$out/demo-script.txt" "$@"
echo "No display: ran the headless demo. Screenshots: $out/title.png and $out/demo.png"
