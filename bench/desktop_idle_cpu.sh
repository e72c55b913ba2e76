#!/usr/bin/env bash
# Desktop CPU per screen: runs the game window under Xvfb on each screen in turn and prints one
# table of the CPU the game used over a settled stretch, as a percentage of one core.
#   bench/desktop_idle_cpu.sh [BINARY] [SECONDS] [-- GAME ARGS...]
# SECONDS (default 10) is the stretch for the screens that stay; the splash (3 s) and the
# loading scene (2 s) are measured over the part of their life after the first frames. "level
# selection, scrolling" drags the grid up and down, letting each drag glide, the whole stretch.
# With QM_SHOTS=DIR each screen's window is also saved there as a PNG, after its stretch.
# QM_SIZE=WxH (default 540x960, a portrait shape: the taps and drags are scaled to it) sets the
# window's size, 1080x1920 say.
# SDL_RENDER_DRIVER=software measures the software frames (drawn on the window's own pixels);
# without it the game takes the window's OpenGL renderer, or the same software frames where
# that OpenGL is itself drawn on the processor (as under Xvfb).
# Needs Xvfb and xdotool (installed with apt-get when missing).
set -euo pipefail
bin=${1:-build/release/quillmere}
secs=${2:-10}
shift $(($# > 2 ? 2 : $#)) || true
[ "${1:-}" = "--" ] && shift
extra=("$@")
size=${QM_SIZE:-540x960}
sw=${size%x*} sh=${size#*x}
# A position on the 540x960 window, scaled to the one measured.
sx() { echo $(($1 * sw / 540)); }
sy() { echo $(($1 * sh / 960)); }
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
d=97; while [ -e /tmp/.X$d-lock ] || [ -e /tmp/.X11-unix/X$d ]; do d=$((d + 1)); done
Xvfb :$d -screen 0 ${sw}x${sh}x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
gpid= apid=
store=$(mktemp -u /tmp/qm-cpu-XXXX.db)
trap '[ -n "$apid" ] && kill $apid 2>/dev/null; [ -n "$gpid" ] && kill $gpid 2>/dev/null; kill $xpid 2>/dev/null; rm -f "$store"*' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
export DISPLAY=:$d
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' /proc/$gpid/stat; }
click() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1; }

start() { # start [GAME ARGS...]: the game on a store kept across screens
    "$bin" --store "$store" --size "$size" "${extra[@]}" "$@" >/dev/null 2>&1 &
    gpid=$!
}
stop() {
    kill $gpid 2>/dev/null || true
    wait $gpid 2>/dev/null || true
    gpid=
}
# Drags the grid up and down, letting each drag glide, until killed.
scrolling() {
    while true; do
        for from in 760 280; do
            xdotool mousemove "$(sx 270)" "$(sy $from)" mousedown 1
            for i in $(seq 1 12); do
                xdotool mousemove "$(sx 270)" "$(sy $((from == 760 ? from - i * 40 : from + i * 40)))"
                sleep 0.016
            done
            xdotool mouseup 1
            sleep 0.6
        done
    done
}
# measure NAME SECONDS [ACTION]: the CPU over SECONDS, with ACTION running meanwhile.
measure() {
    local name=$1 s=$2 action=${3:-} t0 t1 w0 w1
    if [ -n "$action" ]; then
        $action >/dev/null 2>&1 &
        apid=$!
    fi
    t0=$(ticks) w0=$(date +%s.%N)
    sleep "$s"
    t1=$(ticks) w1=$(date +%s.%N)
    if [ -n "$apid" ]; then
        kill $apid 2>/dev/null || true
        wait $apid 2>/dev/null || true
        apid=
    fi
    if [ -n "${QM_SHOTS:-}" ] && command -v import >/dev/null; then
        mkdir -p "$QM_SHOTS" && import -window root "$QM_SHOTS/${name//[ ,]/_}.png"
    fi
    awk -v n="$name" -v a="$t0" -v b="$t1" -v hz="$hz" -v w0="$w0" -v w1="$w1" \
        'BEGIN { printf "| %-28s | %6.1f%% | %5.1f s |\n", n, (b - a) / hz / (w1 - w0) * 100, w1 - w0 }'
}

printf "| %-28s | %7s | %7s |\n|%s|%s|%s|\n" screen "CPU" "over" \
    "------------------------------" "---------" "---------"
# The launch screen and the app-open ad it ends on (from a second after it shows, when its card
# and pictures are made); then the menu from a first visit, with the
# consent dialog answered for good on the store the later screens share.
start
sleep 0.6 && measure "splash" 2.2
sleep 2.5 && measure "app-open ad" "$secs"
stop
start --scene MainMenu
sleep 2 && measure "menu, consent dialog" "$secs"
click 270 365 && sleep 1.5
measure "menu" "$secs"
click 190 450 && sleep 1.5
measure "shop" "$secs"
stop
start --scene LevelSelection
sleep 2.5 && measure "level selection" "$secs"
measure "level selection, scrolling" "$secs" scrolling
stop
start --scene Loading
sleep 0.4 && measure "loading" 1.4
sleep 1.5 && measure "gameplay" "$secs"
stop
