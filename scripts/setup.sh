#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test the game. Safe to rerun.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
      libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
      clang lld libclang-rt-dev  # these three: the parsers' fuzz targets (scripts/fuzz.sh)
      clang-format                # scripts/format.sh --check, run by scripts/test.sh
      zopfli brotli               # the pictures' recompression and the page's Brotli copies
      firefox-esr webkit2gtk-driver xvfb xauth)  # the browser test's other engines, on a virtual display
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
