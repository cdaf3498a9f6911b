#!/bin/bash
# The size of a Windows saver with one small picture, against the goal of
# 1.5 MB (1.5 x 1024 x 1024 bytes): what the runtime costs beyond its media.
# Usage: windows_size.sh QUORVEL RES_DIR SAMPLE_DIR
set -eu
QUORVEL=$1 RES=$2 SAMPLE=$3
GOAL=$((3 * 1024 * 1024 / 2))
WORK=$(mktemp -d /tmp/qv-size-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# The sample's settings with its first picture only (sunrise.jpg, 10 KB).
cp "$SAMPLE/sunrise.jpg" "$WORK/"
awk '/^\[Pic2\]/{skip=1} /^\[Snd\]/{skip=0} !skip' "$SAMPLE/sample.qvp" |
    sed -e 's/^PicCount=.*/PicCount=1/' -e 's/^SndCount=.*/SndCount=0/' > "$WORK/one.qvp"
"$QUORVEL" build "$WORK/one.qvp" -o "$WORK/one.scr" --target windows --force >/dev/null

template=$(stat -c %s "$RES/TemplateWin.res")
saver=$(stat -c %s "$WORK/one.scr")
picture=$(stat -c %s "$SAMPLE/sunrise.jpg")
verdict=missed
[ "$saver" -lt "$GOAL" ] && verdict=met
printf 'windows template      %9d bytes\n' "$template"
printf 'picture (sunrise.jpg) %9d bytes\n' "$picture"
printf 'one-picture saver     %9d bytes = %.2f x the goal of %d bytes (goal %s)\n' \
    "$saver" "$(awk -v s="$saver" -v g="$GOAL" 'BEGIN { print s / g }')" "$GOAL" "$verdict"
