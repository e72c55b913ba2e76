#!/usr/bin/env bash
# Builds the game for a phone's browser into build/web/ (index.html, .js, .wasm, .data).
#   scripts/web.sh                 install the tools, build the libraries once, build the game
#   scripts/web.sh --libs          only the tools and the libraries
#   scripts/web.sh --serve [PORT]  serve build/web/ on 127.0.0.1 (default port 8080), each file
#                                  Brotli-compressed or gzipped where the browser takes it
#   scripts/web.sh --shot OUT.png [SECONDS] [WxH[@DPR]]
#                                  open the built page in headless Chromium for SECONDS (5),
#                                  print its console and save a screenshot (with @DPR as a
#                                  phone: touch at that pixel ratio; puppeteer-core
#                                  from npm, installed once into the cache)
#   scripts/web.sh --test          the browser test of the built page in three engines, each
#                                  within its own time limit: Chromium (web/browser_test.cjs: a
#                                  phone's viewport, touch only, progress across a reload,
#                                  installable, offline, one tab at a time), then Firefox ESR and
#                                  WebKitGTK under Xvfb (web/engines_test.cjs); QM_BROWSERS
#                                  picks some of them ("chromium firefox webkit")
#                                  then, in Chromium, web/present_test.cjs (the partial frames'
#                                  canvas equals the frame drawn whole) and web/transfer_test.cjs
#                                  (a transfer code between the page and the native game,
#                                  QM_NATIVE_GAME, default build/debug/quillmere)
#   scripts/web.sh --bench [RUNS]  first-load bytes (before the first frame and in all) and time
#                                  to the first frame, unthrottled and over a slow link, then
#                                  each screen's animation frames, WebGL draw calls and
#                                  main-thread time a second, unthrottled and at 4x CPU slowdown
#                                  (bench/web_load.cjs)
# Everything comes from Debian's packages: the compiler, and the sources of SDL2, SDL2_ttf,
# SDL2_image, SDL2_mixer, freetype and sqlite3, built for the web into a cache outside the
# checkout (QM_WEB_CACHE, default /var/cache/quillmere-web as root, else ~/.cache/quillmere-web)
# and rebuilt only when missing. Nothing is downloaded at build time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/web"

if [ "${1:-}" = "--serve" ]; then
  port="${2:-8080}"
  [ -f "$out/index.html" ] || { echo "web: no $out/index.html; run scripts/web.sh first" >&2; exit 1; }
  echo "web: serving $out on http://127.0.0.1:$port/ (Brotli or gzip where the browser takes it)"
  exec python3 "$root/web/serve.py" "$out" "$port"
fi
only_libs=0
[ "${1:-}" = "--libs" ] && only_libs=1
if [ "${1:-}" = "--shot" ]; then
  shot_out="$(realpath -m "${2:?--shot needs OUT.png}")"
  shot_seconds="${3:-5}"
  shot_size="${4:-540x960}"
fi

if [ -n "${QM_WEB_CACHE:-}" ]; then
  cache="$QM_WEB_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/quillmere-web
else
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-web"
fi
jobs="${QM_WEB_JOBS:-8}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# --- the tools, and the library sources through deb-src lines beside the binary ones
tools=(emscripten binaryen chromium dpkg-dev python3 tcl cmake ninja-build make nlohmann-json3-dev vorbis-tools imagemagick brotli)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
src_list=/etc/apt/sources.list.d/quillmere-web-src.sources
updated=0
if [ ! -f "$src_list" ]; then
  echo "web: adding deb-src lines as $src_list"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  [ $updated -eq 1 ] || "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$cache"
prefix="$cache/prefix"                  # headers, static libraries and CMake packages
# emscripten uses the system libraries Debian built into its own (frozen) cache.
export NODE_PATH=/usr/share/nodejs      # Debian's node modules, which emscripten's tools need
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# The libraries are C: nothing of theirs throws, and objects built for JavaScript exceptions
# could not be linked with the game's WebAssembly ones. For size, as the game is: every byte
# of the module is waited for before the first frame.
lib_flags="-Os"
# Raised whenever build_libs changes what it builds, so that a cache made before is built again.
recipe=3

unpack() {  # unpack PACKAGE: the Debian source tree, fetched and patched once
  local pkg="$1" dir
  dir="$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" 2>/dev/null | head -1)"
  if [ -z "$dir" ]; then
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get source -qq "$pkg" >/dev/null 2>&1)
    dir="$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" 2>/dev/null | head -1)"
  fi
  [ -n "$dir" ] || { echo "web: no source for $pkg" >&2; exit 1; }
  echo "$dir"
}

cmake_lib() {  # cmake_lib NAME SOURCE-DIR [CMAKE ARGS...]
  local name="$1" dir="$2"
  shift 2
  echo "web: building $name"
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$dir" -B "$cache/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$lib_flags" -DCMAKE_CXX_FLAGS="$lib_flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log"; exit 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build/$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log"; exit 1; }
}

build_libs() {
  mkdir -p "$cache/build" "$prefix/include" "$prefix/lib"
  local t0=$SECONDS
  # SDL's own iconv (UTF-8, UTF-16, UTF-32 and Latin-1, all it is asked for): the C library's
  # brings tables for every legacy encoding, a tenth of the module.
  cmake_lib sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF -DSDL_SYSTEM_ICONV=OFF
  # Only what reads and draws a TrueType font: the other formats' drivers and renderers are a
  # third of the library. (The list of modules is in this header; the unpacked tree is ours.)
  local ft
  ft="$(unpack freetype)"
  cat >"$ft/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  cmake_lib freetype "$ft" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_lib sdl2_ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  cmake_lib sdl2_image "$(unpack libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF
  # Its package asks for libpng and libjpeg whenever PNG and JPG are on, though stb_image reads
  # both here.
  sed -i 's/^set(SDL2IMAGE_PNG   ON)/set(SDL2IMAGE_PNG   OFF)/; s/^set(SDL2IMAGE_JPG   ON)/set(SDL2IMAGE_JPG   OFF)/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
  cmake_lib sdl2_mixer "$(unpack libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON

  # sqlite3: its amalgamation is made with the host's compiler and tclsh, then compiled for the web
  # without threads or loadable extensions.
  echo "web: building sqlite3"
  local sq
  sq="$(unpack sqlite3)"
  rm -rf "$cache/build/sqlite3" && mkdir -p "$cache/build/sqlite3"
  (cd "$cache/build/sqlite3" && "$sq/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) \
    >"$cache/build/sqlite3.log" 2>&1 || { tail -30 "$cache/build/sqlite3.log"; exit 1; }
  # Without what the store never asks of it: JSON functions, deprecated calls, shared cache,
  # progress callbacks, declared types, memory statistics.
  emcc $lib_flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_JSON -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$cache/build/sqlite3/sqlite3.c" \
    -o "$cache/build/sqlite3/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build/sqlite3/sqlite3.o"
  cp "$cache/build/sqlite3/sqlite3.h" "$sq/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$cache/build/sqlite3/sqlite3.h" "$prefix/include/"

  # nlohmann_json is headers only: a copy with its CMake package, so that nothing of the host's
  # /usr/include is seen by the web compiler.
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

  echo "$recipe" >"$prefix/.complete"
  echo "web: libraries built in $((SECONDS - t0)) s into $prefix"
}

# serve_build: serves build/web/ on QM_WEB_PORT (8779) as $page_url, once; puppeteer-core (npm)
# is installed once into the cache.
serve_build() {
  local node_dir="$cache/node" port="${QM_WEB_PORT:-8779}"
  [ -n "${web_server:-}" ] && return 0
  [ -f "$out/index.html" ] || { echo "web: no $out/index.html; run scripts/web.sh first" >&2; exit 1; }
  if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
    command -v npm >/dev/null || DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq npm >/dev/null
    mkdir -p "$node_dir"
    [ -f "$node_dir/package.json" ] || echo '{"private": true}' >"$node_dir/package.json"
    (cd "$node_dir" && npm install --no-audit --no-fund --silent --cache "$cache/npm" puppeteer-core@24)
  fi
  python3 "$root/web/serve.py" "$out" "$port" >/dev/null 2>&1 &
  web_server=$!
  trap 'kill "$web_server" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
    sleep 0.1
  done
  # Another server on the port would answer instead, perhaps from another checkout.
  kill -0 "$web_server" 2>/dev/null || { echo "web: cannot serve on port $port (QM_WEB_PORT); is it taken?" >&2; exit 1; }
  export NODE_PATH="$node_dir/node_modules"
  page_url="http://127.0.0.1:$port/index.html"
}

# run_in_browser SCRIPT ARGS...: runs the Node script with the served page's address first.
run_in_browser() {
  local script="$1"
  shift
  serve_build
  node "$script" "$page_url" "$@"
}

# browser_test ENGINE: the browser test in one engine (QM_BROWSERS: chromium firefox webkit),
# each within its own time limit; Firefox and WebKitGTK on a virtual display of their own.
browser_test() {
  local engine="$1" limit rc=0
  case "$engine" in
    chromium)
      limit="${QM_CHROMIUM_SECONDS:-240}"
      timeout -k 10 "$limit" node "$root/web/browser_test.cjs" "$page_url" || rc=$? ;;
    firefox | webkit)
      limit="${QM_ENGINE_SECONDS:-150}"
      command -v xvfb-run >/dev/null ||
        { echo "browser test ($engine): FAILED: xvfb-run is missing (scripts/setup.sh installs xvfb)" >&2; return 1; }
      # the script keeps to the limit and says so; timeout is there for a browser that hangs it
      QM_ENGINE_SECONDS="$limit" timeout -k 10 $((limit + 30)) \
        xvfb-run -a -s "-screen 0 1280x1024x24" node "$root/web/engines_test.cjs" "$page_url" "$engine" || rc=$? ;;
    *) echo "browser test: no engine '$engine' (chromium, firefox, webkit)" >&2; return 1 ;;
  esac
  [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && echo "browser test ($engine): FAILED: stopped after $limit s" >&2
  return "$rc"
}

if [ -n "${shot_out:-}" ]; then
  run_in_browser "$root/web/shot.cjs" "$shot_out" "$shot_seconds" "$shot_size"
  exit $?
fi
if [ "${1:-}" = "--test" ]; then
  serve_build
  failed=()
  for engine in ${QM_BROWSERS:-chromium firefox webkit}; do
    t0=$SECONDS
    browser_test "$engine" || failed+=("$engine")
    echo "web: $engine: $((SECONDS - t0)) s"
  done
  t0=$SECONDS
  timeout -k 10 120 node "$root/web/present_test.cjs" "$page_url" || failed+=("present")
  timeout -k 10 120 node "$root/web/transfer_test.cjs" "$page_url" "${QM_NATIVE_GAME:-$root/build/debug/quillmere}" ||
    failed+=("transfer")
  echo "web: present and transfer checks: $((SECONDS - t0)) s"
  [ ${#failed[@]} -eq 0 ] || { echo "web: the browser test failed in ${failed[*]}" >&2; exit 1; }
  exit 0
fi
if [ "${1:-}" = "--bench" ]; then
  run_in_browser "$root/bench/web_load.cjs" "${2:-3}"
  exit $?
fi

[ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ] || build_libs
[ $only_libs -eq 1 ] && exit 0

# --- the game
build="$root/build/web-cmake"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DQM_WEB_OUTPUT="$out" >/dev/null
cmake --build "$build" -j "$jobs" --target quillmere
echo "web: built into $out"
