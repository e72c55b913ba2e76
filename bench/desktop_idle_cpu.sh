#!/usr/bin/env bash
# Desktop idle CPU: runs the game window under Xvfb on the launch scene and reports the CPU
# it used over a settled stretch of SECONDS (default 10), as a percentage of one core.
#   bench/desktop_idle_cpu.sh [BINARY] [SECONDS] [-- GAME ARGS...]
set -euo pipefail
bin=${1:-build/release/quillmere}
secs=${2:-10}
shift $(( $# > 2 ? 2 : $# )) || true
[ "${1:-}" = "--" ] && shift
command -v Xvfb >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >/dev/null; }
d=97; while [ -e /tmp/.X$d-lock ]; do d=$((d+1)); done
Xvfb :$d -screen 0 540x960x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
trap 'kill $gpid $xpid 2>/dev/null || true' EXIT
sleep 1
store=$(mktemp -u /tmp/qm-idle-XXXX.db)
DISPLAY=:$d "$bin" --store "$store" "$@" >/dev/null 2>&1 & gpid=$!
sleep 3  # let start-up and the first frames pass
ticks() { awk '{print $14 + $15}' /proc/$gpid/stat; }
hz=$(getconf CLK_TCK)
t0=$(ticks); sleep "$secs"; t1=$(ticks)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$secs" 'BEGIN { printf "idle CPU: %.2f%% of one core over %d s\n", (b - a) / hz / s * 100, s }'
rm -f "$store"*
