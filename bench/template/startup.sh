#!/usr/bin/env bash
# Start-up time and peak memory of a built screen saver, under one Xvfb server.
#
#   bench/template/startup.sh            # full size (see README.md)
#   QV_BENCH_RUNS=3 QV_BENCH_PICTURES=10 QV_BENCH_VIDEO_MB=50 bench/template/startup.sh   # quick
#
# Start-up: the saver (/s) runs with QV_TRACE_STARTUP=1 and prints
# "first-frame-ms N" when its first slideshow frame is painted; the figure is
# set against qt_floor --fill-screen, a Qt Widgets program whose window fills
# the screen as the saver's does and that quits at its first paint. The ratio
# against plain qt_floor (a 640 x 480 window here, for want of a window
# manager), the baseline of earlier figures, is printed too. With
# QV_BUILD_BEFORE set to another build tree, a saver built by that tree runs
# in turn with this one, for a before/after under the same load.
# Memory: VmHWM (peak resident set) of a saver that carries one large "video"
# of random bytes, read from /proc just before the saver is ended.
# Size: the bytes of a saver of four small pictures ("saver-bytes N").
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${QV_BUILD:-$root/build}
runs=${QV_BENCH_RUNS:-10}
pictures=${QV_BENCH_PICTURES:-100}
video_mb=${QV_BENCH_VIDEO_MB:-500}
pic_size=${QV_BENCH_PIC_SIZE:-1920x1080}
settle_s=${QV_BENCH_SETTLE:-5}   # how long the memory run goes on after its first frame

# shellcheck source=../first-frame.sh
source "$root/bench/first-frame.sh"
first_frame_xvfb 1920x1080 "$@"

quorvel=$build/bin/quorvel
[ -x "$quorvel" ] || { echo "no $quorvel: build the quorvel and quorvel-template targets" >&2; exit 1; }
before=${QV_BUILD_BEFORE:-}
if [ -n "$before" ] && [ ! -x "$before/bin/quorvel" ]; then
  echo "no $before/bin/quorvel" >&2; exit 1
fi
first_frame_setup

# ---- the size of a small saver ---------------------------------------------
mkdir -p "$tmp/small"
for i in 1 2 3 4; do
  convert -size 320x240 plasma:fractal -quality 85 "$tmp/small/p$i.jpg"
done
write_project "$tmp/small" 0 p1.jpg 0 p2.jpg 0 p3.jpg 0 p4.jpg
"$quorvel" build "$tmp/small/project.qvp" -o "$tmp/small.scr" --force >/dev/null
echo "saver-bytes $(stat -c %s "$tmp/small.scr") (four pictures of 320x240, $(du -ck "$tmp"/small/p*.jpg | tail -n1 | cut -f1) KB of media)"
rm -rf "$tmp/small" "$tmp/small.scr"

# ---- the 100-picture saver -------------------------------------------------
write_picture_project "$tmp/pics" "$pictures" "$pic_size"
"$quorvel" build "$tmp/pics/project.qvp" -o "$tmp/pics.scr" --force >/dev/null
[ -z "$before" ] || "$before/bin/quorvel" build "$tmp/pics/project.qvp" -o "$tmp/before.scr" --force >/dev/null
echo "saver: $pictures pictures of $pic_size ($(du -k "$tmp/pics/p1.jpg" | cut -f1) KB each), $(du -m "$tmp/pics.scr" | cut -f1) MB"

: >"$tmp/saver.ms"; : >"$tmp/before.ms"; : >"$tmp/floor.ms"; : >"$tmp/small.ms"; : >"$tmp/saver.kb"
for _ in $(seq 1 "$runs"); do
  read -r ms kb < <(first_frame_run 0 "$tmp/pics.scr" /s)
  echo "$ms" >>"$tmp/saver.ms"; echo "$kb" >>"$tmp/saver.kb"
  if [ -n "$before" ]; then
    read -r ms _ < <(first_frame_run 0 "$tmp/before.scr" /s)
    echo "$ms" >>"$tmp/before.ms"
  fi
  read -r ms _ < <(first_frame_run 0 "$floor" --fill-screen)
  echo "$ms" >>"$tmp/floor.ms"
  read -r ms _ < <(first_frame_run 0 "$floor")
  echo "$ms" >>"$tmp/small.ms"
done
saver_ms=$(median <"$tmp/saver.ms")
floor_ms=$(median <"$tmp/floor.ms")
small_ms=$(median <"$tmp/small.ms")
sorted() { sort -n "$1" | tr '\n' ' '; }
echo "first frame, median of $runs: saver $saver_ms ms ($(sorted "$tmp/saver.ms")), qt_floor --fill-screen $floor_ms ms ($(sorted "$tmp/floor.ms")), qt_floor $small_ms ms ($(sorted "$tmp/small.ms"))"
ratio() { awk -v s="$1" -v f="$2" 'BEGIN {printf "%.2f", s / (f > 0 ? f : 1)}'; }
echo "ratio saver/floor: $(ratio "$saver_ms" "$floor_ms") (goal: within 3)"
echo "ratio saver/unsized floor (640 x 480, the earlier baseline): $(ratio "$saver_ms" "$small_ms")"
if [ -n "$before" ]; then
  before_ms=$(median <"$tmp/before.ms")
  echo "before ($before): saver $before_ms ms ($(sorted "$tmp/before.ms")); ratio before/floor: $(ratio "$before_ms" "$floor_ms"), before/unsized floor: $(ratio "$before_ms" "$small_ms")"
fi
echo "saver peak at first frame, median: $(($(median <"$tmp/saver.kb") / 1024)) MB"
rm -rf "$tmp/pics" "$tmp/pics.scr" "$tmp/before.scr"

# ---- the saver with one large video (QV_BENCH_VIDEO_MB=0 leaves it out) ----
[ "$video_mb" -gt 0 ] || exit 0
mkdir -p "$tmp/video"
head -c "$((video_mb * 1024 * 1024))" /dev/urandom >"$tmp/video/clip.avi"
convert -size "$pic_size" gradient:navy-orange -quality 90 "$tmp/video/pic.jpg"
write_project "$tmp/video" 1 clip.avi 0 pic.jpg
"$quorvel" build "$tmp/video/project.qvp" -o "$tmp/video.scr" --force >/dev/null
rm "$tmp/video/clip.avi"
echo "saver: one ${video_mb} MB video of random bytes and one picture, $(du -m "$tmp/video.scr" | cut -f1) MB"
read -r ms kb < <(first_frame_run "$settle_s" "$tmp/video.scr" /s)
awk -v k="$kb" -v ms="$ms" 'BEGIN {printf "peak memory (VmHWM): %.0f MB (goal: 150 MB); first frame after %d ms\n", k / 1024, ms}'
