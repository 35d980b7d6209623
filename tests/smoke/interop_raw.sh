#!/usr/bin/env bash
# A RAW texture made by another program, ImageMagick, loads with X and shows
# its own colours in "Texture Maping", which copies texels unlit. The loader
# takes the bytes of a pixel as blue, green, red, which is ImageMagick's
# "bgr:" format; its "rgb:" files show red and blue swapped.
# Usage: interop_raw.sh BRANDLOW BRANDLOW_RENDER
set -euo pipefail

render=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../samples/torus.3ds"
fail() { echo "FAIL: $*"; exit 1; }
convert=/usr/bin/convert
[[ -x $convert ]] || convert=$(command -v convert) || fail "ImageMagick convert is not installed"
[[ -f $sample ]] || fail "$sample is missing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Left half one colour, right half another; every channel value differs, so
# any other byte order gives other colours.
left='#C83214'
right='#1E64B4'
"$convert" -size 256x512 "xc:$left" -size 256x512 "xc:$right" +append -depth 8 bgr:texture.raw
[[ $(stat -c %s texture.raw) == 786432 ]] || fail "ImageMagick wrote $(stat -c %s texture.raw) bytes, not 512 x 512 x 3"

# X answers its dialog with the file, shown in "Texture Maping" (model 5).
# An 800 x 600 screen has a 400 x 500 view at client (0, 30).
"$render" --screen 800x600 --model 5 --keys X --open texture.raw --png shot.png "$sample" 2>err.txt ||
  fail "brandlow-render failed: $(cat err.txt)"
[[ ! -s err.txt ]] || fail "the texture was refused: $(cat err.txt)"

# Every pixel of the view is the background or one of the two texels.
"$convert" shot.png -crop 400x500+0+30 +repage -depth 8 -format %c histogram:info:- >colours.txt
count() { awk -v c="$1" 'index($0, c) { n += $1 } END { print n + 0 }' colours.txt; }
total=$(awk '{ n += $1 } END { print n }' colours.txt)
black=$(count '#000000 ')
on_left=$(count "$left ")
on_right=$(count "$right ")
[[ $total == 200000 ]] || fail "the view has $total pixels, not 400 x 500"
((on_left > 5000 && on_right > 5000)) || fail "the texels do not show: $(cat colours.txt)"
((black + on_left + on_right == total)) || fail "the object shows other colours: $(cat colours.txt)"
echo "PASS"
