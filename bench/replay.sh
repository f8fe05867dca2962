#!/usr/bin/env bash
# Replay speed: a session recorded in the window with --record (bench/
# session.txt, about 1,000 lines: a picture opened from the command line,
# Sharpen and Average 3x3, brush strokes in paint mode, every menu walked,
# a save) replayed headless, the whole process timed; the goal is under
# 2 s.
#
#   bench/replay.sh [path/to/vesperix] [runs]
#
# Prints the median wall time over the runs (default 5) on one line.
set -euo pipefail
binary=$(realpath "${1:-build/vesperix}")
runs=${2:-5}
session=$(realpath "$(dirname "$0")/session.txt")
[ -x /usr/bin/convert ] || { echo "ImageMagick's /usr/bin/convert is needed"; exit 1; }
work=$(mktemp -d /tmp/bench-replay.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The picture the session was recorded on.
/usr/bin/convert -size 640x480 gradient:red-blue -swirl 300 -colors 256 -type Palette picture.pcx
echo "4 0 2 0 0" > VESPERIX.CFG

times=()
for _ in $(seq "$runs"); do
    rm -f sess.pcx sess.ccl
    start=$(date +%s%N)
    VESPERIX_HOME="$work" TMP="$work" "$binary" --headless --script "$session" picture.pcx >/dev/null
    end=$(date +%s%N)
    [ -f sess.pcx ] || { echo "the replay did not save its picture"; exit 1; }
    times+=("$(( (end - start) / 1000000 ))")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
printf 'replay: %d-line session, median of %d runs %d ms (goal < 2 s)\n' \
    "$(wc -l <"$session")" "$runs" "$median"

