#!/usr/bin/env bash
# Checks the C++ formatting (scripts/format.sh --check), builds the debug preset (AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test under the sanitizers, then fuzzes each parser
# briefly (QM_FUZZ_SECONDS each, default 10) from a fixed seed (QM_FUZZ_SEED, default 1), so the
# run is the same on every machine; longer, searching runs are scripts/fuzz.sh's own job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/format.sh --check
cmake --preset debug >/dev/null
cmake --build --preset debug
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --preset debug "$@"
QM_FUZZ_SEED=${QM_FUZZ_SEED:-1} bash scripts/fuzz.sh "${QM_FUZZ_SECONDS:-10}"
# The browser build (its libraries are built once into a cache outside the checkout) and the
# browser test: headless Chromium at a phone's viewport, played by touch, then Firefox and
# WebKitGTK under Xvfb.
bash scripts/web.sh
bash scripts/web.sh --test
