#!/usr/bin/env bash
# quorvel render pattern / render background: output files, pixels, failures.
set -euo pipefail
q=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Blue shading: byte 0 of column x is 255 - x, so the first BMP row (the
# bottom one) starts with the bytes FF 00 00, FE 00 00.
"$q" render pattern "7-Blue Shading|19,21,23,255,0,0,16" 4x2 "$tmp/p.bmp"
[ "$(stat -c %s "$tmp/p.bmp")" -eq $((54 + 2 * 12)) ] || { echo "wrong BMP size"; exit 1; }
[ "$(od -An -tx1 -j54 -N6 "$tmp/p.bmp" | tr -d ' \n')" = "ff0000fe0000" ] || { echo "wrong pixels"; exit 1; }

# A bad string: the message once, a failure, no file.
if "$q" render pattern "Bad|1,2" 8x8 "$tmp/bad.bmp" 2> "$tmp/err"; then echo "bad pattern accepted"; exit 1; fi
[ "$(grep -c 'Error in Pattern String.' "$tmp/err")" -eq 1 ] || { echo "message not shown once"; exit 1; }
[ ! -e "$tmp/bad.bmp" ] || { echo "file written for a bad pattern"; exit 1; }

# The sample project's background as PNG.
"$q" render background "$src/res/sample/sample.qvp" 320x200 "$tmp/bg.png"
[ "$(od -An -tx1 -N4 "$tmp/bg.png" | tr -d ' \n')" = "89504e47" ] || { echo "not a PNG"; exit 1; }

# A picture centred over a solid fill: the 4 x 2 shading at (2, 1) on an
# 8 x 4 screen. BMP rows are stored bottom-up, 24 bytes each.
cp "$tmp/p.bmp" "$tmp/pic.bmp"
sed -e 's/^BgStyle=.*/BgStyle=3/' -e 's/^BgPicture=.*/BgPicture=pic.bmp/' -e 's/^BgPictureMode=.*/BgPictureMode=0/' \
    -e 's/^BgBgpStyle=.*/BgBgpStyle=1/' -e 's/^BgSolidColor=.*/BgSolidColor=000000FF/' \
    "$src/res/sample/sample.qvp" > "$tmp/centred.qvp"
"$q" render background "$tmp/centred.qvp" 8x4 "$tmp/c.bmp"
[ "$(od -An -tx1 -j$((54 + 2 * 24 + 2 * 3)) -N6 "$tmp/c.bmp" | tr -d ' \n')" = "ff0000fe0000" ] || { echo "picture not centred"; exit 1; }
[ "$(od -An -tx1 -j$((54 + 3 * 24)) -N3 "$tmp/c.bmp" | tr -d ' \n')" = "0000ff" ] || { echo "fill not red"; exit 1; }

# Sizes out of range are refused.
if "$q" render pattern "x|17,18,19,0,0,0,0" 0x10 "$tmp/z.bmp" 2>/dev/null; then echo "0 width accepted"; exit 1; fi
echo ok
