#!/usr/bin/env bash
# Idle processor share: the program in its window on a virtual X server,
# walked with xdotool to each place where it waits for input, and left
# alone there for a while; prints the share of one core it used.
#
#   bench/idle_cpu.sh [path/to/vesperix] [seconds] [display]
#
# seconds: how long each place is measured (default 10); display: the X
# display number Xvfb is started on (default 21). The screen is 640x480
# (from VESPERIX.CFG), so window pixels are screen pixels.
set -euo pipefail
binary=$(realpath "${1:-build/vesperix}")
seconds=${2:-10}
display=:${3:-21}
for tool in Xvfb xdotool import compare; do
    command -v $tool >/dev/null || { echo "$tool is needed"; exit 1; }
done
work=$(mktemp -d /tmp/bench-idle-cpu.XXXXXX)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
echo "4 0 2 1 1" > VESPERIX.CFG

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb could not start on $display (taken?)"; xvfb_pid=; exit 1; }

VESPERIX_HOME=$work TMP=$work SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$binary" >stdout.txt 2>stderr.txt &
program_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^VESPERIX$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT
wx=$X
wy=$Y

click() {   # x y [button]: a click at a screen point, then time to react
    xdotool mousemove $((wx + $1)) $((wy + $2)) click "${3:-1}"
    sleep 0.5
}
# The processor time of the program (user + system, in clock ticks).
ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
hz=$(getconf CLK_TCK)
# Each place must look unlike the one before: else the walk went astray.
shot=0
arrived() {
    shot=$((shot + 1))
    import -window root -crop "${WIDTH}x${HEIGHT}+$wx+$wy" "place$shot.png"
    [ $shot = 1 ] && return 0
    local differing
    differing=$(compare -metric AE "place$((shot - 1)).png" "place$shot.png" null: 2>&1 || true)
    [ "${differing%% *}" != 0 ]
}
measure() {   # name: the share of one core over the next $seconds seconds
    xdotool mousemove $((wx + 600)) $((wy + 440))   # out of the way, then still
    sleep 1
    arrived || { echo "$1: not reached (the screen did not change)"; exit 1; }
    local t0 t1
    t0=$(ticks)
    sleep "$seconds"
    t1=$(ticks)
    awk -v n="$1" -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
        'BEGIN { printf "%-34s %5.1f %% of one core\n", n, 100 * d / hz / s }'
}

printf "Idle processor share over %s s per place (%s)\n" "$seconds" "$binary"
measure "menu bar"
click 600 440 3
measure "plain picture"
click 600 440 3                 # the bar again
click 40 20                     # File
measure "pull-down (File)"
click 12 70                     # Open...
click 40 54                     # Open GIF
measure "file picker"
click 600 440 3; click 600 440 3; click 600 440 3
click 40 20; click 12 118       # File -> About
measure "information window (About)"
click 10 380
click 600 440 3
click 280 20; click 252 54      # Color -> Set Color
measure "colour editor"
click 236 230                   # CANCEL
click 600 440 3
click 200 20; click 172 54      # Tool -> Paint...
measure "paint tool box"
click 78 252                    # the pencil
measure "pencil waiting for its first press"
