#!/usr/bin/env bash
# Image file speed: the whole headless process loading a 1024x768 8-bit
# PCX (then GIF) onto a 1024x768 screen from the File menu and saving it
# again, against ImageMagick's convert doing the same load and save.
#
#   bench/bench_image_files.sh [path/to/vesperix] [runs]
#
# Prints the median wall time of each over the runs (default 5).
set -euo pipefail
. "$(dirname "$0")/open_and_save.sh"
binary=${1:-build/vesperix}
runs=${2:-5}
[ -x /usr/bin/convert ] || { echo "ImageMagick's /usr/bin/convert is needed"; exit 1; }
binary=$(realpath "$binary")
work=$(mktemp -d /tmp/bench-image-files.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

/usr/bin/convert -size 1024x768 gradient:red-blue -swirl 300 \( -size 1024x768 plasma:fractal -seed 7 \) \
    -compose multiply -composite -colors 256 -type Palette picture.pcx 2>/dev/null \
  || /usr/bin/convert -size 1024x768 gradient:red-blue -swirl 300 -colors 256 -type Palette picture.pcx
/usr/bin/convert picture.pcx picture.gif
echo "4 0 4 0 0" > VESPERIX.CFG

open_and_save_script "40 70" "40 70" out > pcx.txt
open_and_save_script "40 54" "40 54" out > gif.txt

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_of() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }

run_ours() {   # $1: script, $2: picture, $3: saved file
    mkdir -p run && cp "$2" VESPERIX.CFG run/ && cp "$1" run/script.txt
    (cd run && rm -f out.* && VESPERIX_HOME=$PWD TMP=$PWD time_of "$binary" --headless --script script.txt)
    [ -s "run/$3" ] || { echo "vesperix did not write $3" >&2; exit 1; }
    rm -rf run
}

for kind in pcx gif; do
    ours=$(for i in $(seq "$runs"); do run_ours "$kind.txt" "picture.$kind" "out.$kind"; done | median)
    theirs=$(for i in $(seq "$runs"); do time_of /usr/bin/convert "picture.$kind" "copy.$kind"; done | median)
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')
    printf '%s 1024x768 load+save: vesperix %ss, convert %ss, ratio %s\n' "$kind" "$ours" "$theirs" "$ratio"
done
