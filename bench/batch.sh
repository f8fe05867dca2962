#!/usr/bin/env bash
# Batch speed: 100 pictures (640x480, 256 colours) through one script that
# opens each from the command line, sharpens it and saves it under its own
# name (${STEM}-sharp.pcx), one process per picture: one after another,
# then two at a time with xargs -P 2; ImageMagick's convert -sharpen over
# the same pictures one after another for comparison.
#
#   bench/batch.sh [path/to/vesperix] [pictures]
#
# Prints the three wall times on one line.
set -euo pipefail
binary=$(realpath "${1:-build/vesperix}")
count=${2:-100}
[ -x /usr/bin/convert ] || { echo "ImageMagick's /usr/bin/convert is needed"; exit 1; }
work=$(mktemp -d /tmp/bench-batch.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
for i in $(seq -w 1 "$count"); do
    /usr/bin/convert -size 640x480 gradient:red-blue -swirl "$((10#$i * 3))" -colors 256 -type Palette "p$i.pcx"
done
echo "4 0 2 0 0" > VESPERIX.CFG
# CONTINUE at the information window; Enhance -> Filters... -> Sharpen,
# accepted; the menus closed, the bar again; File -> Save... -> Save PCX.
cat > sharpen.txt <<'SCRIPT'
click 271 295
click 410 20
click 348 166
click 400 70
key ENTER
click 5 300 right
click 5 300 right
click 5 300 right
click 5 300 right
click 30 20
click 40 54
click 40 70
type ${STEM}-sharp
key ENTER
SCRIPT
export VESPERIX_HOME="$work" TMP="$work"

seconds() {   # runs "$@", prints its wall time in seconds
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    printf '%d.%02d' $(( (end - start) / 1000000000 )) $(( (end - start) / 10000000 % 100 ))
}
one_by_one() { for p in p*.pcx; do "$binary" --headless --script sharpen.txt "$p" >/dev/null; done; }
two_at_once() { ls p*.pcx | xargs -P 2 -I{} "$binary" --headless --script sharpen.txt {} >/dev/null; }
imagemagick() { for p in p*.pcx; do /usr/bin/convert "$p" -sharpen 0x1 "im-$p"; done; }

sequential=$(seconds one_by_one)
saved=$(ls p*-sharp.pcx | wc -l)
rm -f p*-sharp.*
parallel=$(seconds two_at_once)
[ "$saved" = "$count" ] && [ "$(ls p*-sharp.pcx | wc -l)" = "$count" ] \
    || { echo "not every picture was saved"; exit 1; }
reference=$(seconds imagemagick)
printf 'batch: %d pictures sharpened and saved: one after another %s s, xargs -P 2 %s s; convert -sharpen one after another %s s\n' \
    "$count" "$sequential" "$parallel" "$reference"
