#!/usr/bin/env bash
# PNG and JPEG speed and quality: the whole headless process on a 1024x768
# screen against ImageMagick's convert doing the same work in one run.
#
#   bench/bench_png_jpeg.sh [path/to/vesperix] [runs] [speeds]
#
# - PNG: open a 1024x768 palette PNG (and a full-colour one) from the File
#   menu and save it with Save PNG, against `convert in.png out.png`.
# - JPEG: open a 4000x3000 photo (the picker, the information window, the
#   scaled decode, placement, reduction) and save the screen with Save PNG,
#   against `convert photo.jpg -resize 1024x768 -colors 256 out.png`; for
#   each libimagequant speed (--reduce-speed) the time and the PSNR of the
#   saved screen against the photo scaled to 1024x768 in full colour.
#
# Prints the median wall time over the runs (default 5) and the ratios.
set -euo pipefail
. "$(dirname "$0")/open_and_save.sh"
binary=${1:-build/vesperix}
runs=${2:-5}
speeds=${3:-"1 2 3 4 6 8 10"}
[ -x /usr/bin/convert ] || { echo "ImageMagick's /usr/bin/convert is needed"; exit 1; }
psnr="/usr/bin/python3 $(realpath "$(dirname "$0")")/psnr.py"
binary=$(realpath "$binary")
work=$(mktemp -d /tmp/bench-png-jpeg.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Test pictures, made here: a 256-colour swirl, a full-colour version of
# it, and a photo-like 4000x3000 picture (fractal clouds with grain).
/usr/bin/convert -seed 7 -size 1024x768 gradient:red-blue -swirl 300 \( -size 1024x768 plasma:fractal \) \
    -compose multiply -composite rgb.png
/usr/bin/convert rgb.png -colors 256 PNG8:palette.png
/usr/bin/convert -seed 5 -size 1000x750 plasma:fractal -blur 0x1 -resize 4000x3000 \
    -attenuate 0.4 +noise Gaussian -quality 90 photo.jpg
/usr/bin/convert photo.jpg -resize 1024x768 -depth 8 reference.ppm
echo "4 0 4 0 0" > VESPERIX.CFG

open_and_save_script "40 102" "40 102" out > png.txt
open_and_save_script "40 118" "40 102" out > jpeg.txt

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_of() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

run_ours() {   # $1: script, $2: picture, then options
    local s=$1 picture=$2
    shift 2
    rm -rf run && mkdir run && cp "$picture" VESPERIX.CFG run/ && cp "$s" run/script.txt
    (cd run && VESPERIX_HOME=$PWD TMP=$PWD time_of "$binary" --headless --script script.txt "$@")
    [ -s run/out.png ] || { echo "vesperix did not write out.png" >&2; exit 1; }
}

for kind in palette rgb; do
    ours=$(for i in $(seq "$runs"); do run_ours png.txt $kind.png; done | median)
    theirs=$(for i in $(seq "$runs"); do time_of /usr/bin/convert $kind.png copy.png; done | median)
    printf 'PNG %-7s 1024x768 load+save: vesperix %ss, convert %ss, ratio %s\n' \
        "$kind" "$ours" "$theirs" "$(ratio "$ours" "$theirs")"
done

theirs=$(for i in $(seq "$runs"); do time_of /usr/bin/convert photo.jpg -resize 1024x768 -colors 256 theirs.png; done | median)
/usr/bin/convert theirs.png -depth 8 theirs.ppm
printf 'JPEG 4000x3000 -> 1024x768, 256 colours: convert %ss, PSNR %s dB\n' "$theirs" "$($psnr reference.ppm theirs.ppm)"
for speed in $speeds; do
    ours=$(for i in $(seq "$runs"); do run_ours jpeg.txt photo.jpg --reduce-speed "$speed"; done | median)
    /usr/bin/convert run/out.png -depth 8 ours.ppm
    printf '  --reduce-speed %-2s vesperix %ss, ratio %s, PSNR %s dB\n' \
        "$speed" "$ours" "$(ratio "$ours" "$theirs")" "$($psnr reference.ppm ours.ppm)"
done
