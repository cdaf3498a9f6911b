# Shared by the start-up scripts (bench/designer/startup.sh,
# bench/template/startup.sh, bench/template/wine_startup.sh); sourced, not
# run. A script sets `root` to the source tree and `build` to the build tree,
# then calls
#
#   first_frame_xvfb WxH "$@"   # once, at the top: re-runs the script under one Xvfb server
#   first_frame_setup           # makes $tmp (removed at exit) and finds or builds $floor
#   first_frame_run SETTLE CMD...   # prints "MS PEAK_KB" (see below)
#   median < FILE
#   write_project DIR STYLE FILE...      # DIR/project.qvp (see below)
#   write_picture_project DIR COUNT WxH  # DIR/project.qvp of COUNT pictures
#
# Programs print "first-frame-ms N" on stderr when QV_TRACE_STARTUP=1 is set
# (milliseconds on the steady clock from the top of main to the first frame
# painted). The floor is qt_floor (bench/template), a Qt Widgets program that
# quits at its first paint, timed the same way.

# Re-runs the calling script under one Xvfb server with a screen of $1
# (W x H, 24 bits); returns at once when already inside it. The programs run
# in turn, each the server's only client, and an X server whose last client
# leaves resets itself: the next program then waited for that reset (100 to
# 500 ms under load) or, started in the middle of it, could not connect at
# all. A desktop always has other clients, so the server is kept from
# resetting (-noreset), as a user's would not.
first_frame_xvfb() {
  local screen=$1; shift
  [ -n "${QV_BENCH_INNER:-}" ] && return 0
  export QV_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" bash "$0" "$@"
}

first_frame_setup() {
  # The programs draw on the Xvfb screen, whatever the caller's platform.
  export QT_QPA_PLATFORM=xcb
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  # The floor: from a build tree when it is there, else compiled here.
  floor=
  local f
  for f in "$build/bench/qt_floor" "$root/build-bench/bench/qt_floor"; do
    [ -x "$f" ] && { floor=$f; break; }
  done
  if [ -z "$floor" ]; then
    floor=$tmp/qt_floor
    # shellcheck disable=SC2046
    g++ -std=c++20 -O2 -fPIC "$root/bench/template/qt_floor.cpp" -o "$floor" $(pkg-config --cflags --libs Qt6Widgets)
  fi
}

# Runs CMD with QV_TRACE_STARTUP=1 until it prints its first-frame line,
# samples its peak resident set (VmHWM) until SETTLE seconds after that, ends
# it with SIGTERM and prints "MS PEAK_KB". Gives up after
# ${QV_BENCH_TIMEOUT:-120} seconds without a first frame.
first_frame_run() {
  local settle=$1; shift
  local log=$tmp/first-frame.log peak=0 ms= hwm deadline
  : >"$log"
  QV_TRACE_STARTUP=1 "$@" 2>"$log" >/dev/null &
  local pid=$!
  deadline=$((SECONDS + ${QV_BENCH_TIMEOUT:-120}))
  while [ -z "$ms" ]; do
    ms=$(sed -n 's/^first-frame-ms \([0-9]*\)$/\1/p' "$log" | head -n1)
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    if [ -z "$ms" ]; then
      if ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
        # The floor ends at its first paint: it may have printed its line
        # and gone between the two looks above.
        ms=$(sed -n 's/^first-frame-ms \([0-9]*\)$/\1/p' "$log" | head -n1)
        [ -n "$ms" ] && break
        echo "no first-frame line from $1:" >&2; cat "$log" >&2
        return 1
      fi
      sleep 0.02
    fi
  done
  deadline=$((SECONDS + settle))
  while [ "$settle" -gt 0 ]; do
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    [ $SECONDS -ge $deadline ] && break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$ms $peak"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# One project file: $1 folder, then "style file" pairs (0 picture, 1 video).
write_project() {
  local dir=$1; shift
  local count=$(($# / 2)) n=0
  {
    printf '[AppInfo]\nApp=Quorvel Builder\nVer=2.0\nPicCount=%d\nMskCount=0\nShpCount=0\nSndCount=0\n\n' "$count"
    printf '[Background]\nBgStyle=1\nBgSolidColor=00000000\n\n'
    printf '[Settings]\nIsUseGeneral=1\nIsUseBanner=0\nIsUsePreview=0\nIsUseSplash=0\nIsPicRamOrder=0\n\n'
    while [ $# -gt 0 ]; do
      n=$((n + 1))
      printf '[Pic%d]\nMediaStyle=%d\nPicFileName=%s\nPicSize=1\nPicPos=1\n' "$n" "$1" "$2"
      if [ "$1" = 0 ]; then
        printf 'ShowInStyle=1\nShowOutStyle=-1\nShowSpeed=3\nIsPicFloat=0\nPicInterval=5\n\n'
      else
        printf 'RepeatTimes=1\n\n'
      fi
      shift 2
    done
  } >"$dir/project.qvp"
}

# A project of COUNT copies of one noisy JPEG of W x H (quality 90), the
# pictures the start-up figures are measured with.
write_picture_project() {
  local dir=$1 count=$2 size=$3 i pairs=()
  mkdir -p "$dir"
  convert -size "$size" plasma:fractal -attenuate 0.3 +noise Gaussian -quality 90 "$dir/p0.jpg"
  for i in $(seq 1 "$count"); do
    cp "$dir/p0.jpg" "$dir/p$i.jpg"
    pairs+=(0 "p$i.jpg")
  done
  rm "$dir/p0.jpg"
  write_project "$dir" "${pairs[@]}"
}
