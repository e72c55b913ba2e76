#!/usr/bin/env bash
# Builds the parsers' fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build/fuzz and runs each for SECONDS (default 60), starting from its seed corpus in fuzz/corpus.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: catalogue skins script; default all)
# Exits 1 if a target finds a fault; the input that shows it is left in build/fuzz/artifacts/.
# QM_FUZZ_SEED=N makes a run repeatable: that random seed, and only the seeds in the tree to start
# from (what earlier runs learnt is left out), so a slower machine runs a prefix of the same inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(catalogue skins script)
case "$seconds" in '' | *[!0-9]*) echo "fuzz: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;; esac

build=build/fuzz
cxx=${QM_FUZZ_CXX:-clang++}
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v "$cxx" >/dev/null ||
  ! "$cxx" -fsanitize=fuzzer -fuse-ld=lld "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz: skipped: clang, its libFuzzer runtime or lld is missing (scripts/setup.sh installs them)"
  exit 0
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" \
    -DQM_FUZZ=ON -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzzers

mkdir -p "$build/artifacts"
failed=()
for t in "${targets[@]}"; do
  seeds=fuzz/corpus/$t
  work=$build/corpus/$t  # what the fuzzer learns stays here; the seeds in the tree stay as they are
  seed=()
  if [ -n "${QM_FUZZ_SEED:-}" ]; then
    seed=(-seed="$QM_FUZZ_SEED")
    work=$probe/corpus-$t
  fi
  if [ ! -x "$build/fuzz/fuzz_$t" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: no target '$t'" >&2
    exit 2
  fi
  mkdir -p "$work"
  log=$build/fuzz_$t.log
  rc=0
  "$build/fuzz/fuzz_$t" "${seed[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "$work" "$seeds" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    failed+=("$t")
    echo "fuzz: $t FAILED after ${runs:-?} inputs (exit $rc); the report:"
    grep -v '^#' "$log" | tail -40
  else
    echo "fuzz: $t: ${runs:-?} inputs in ${seconds} s, no fault"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by: ${failed[*]} (inputs in $build/artifacts/, logs in $build/fuzz_*.log)"
  exit 1
fi
