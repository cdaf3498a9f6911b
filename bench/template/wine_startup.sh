#!/usr/bin/env bash
# The Windows saver's time to its first frame under Wine, against a trivial
# Win32 program's first paint, under one Xvfb server (see README.md).
#
#   bench/template/wine_startup.sh
#   QV_BENCH_RUNS=3 QV_BENCH_PICTURES=10 bench/template/wine_startup.sh   # quick
#
# A saver of QV_BENCH_PICTURES full-HD pictures, built with --target windows,
# runs with /s, and qv_win32_floor.exe (a window over the virtual screen that
# ends at its first paint) runs in turn with it, each QV_BENCH_RUNS times
# after one untimed run of each. Both print the start-up trace of
# QV_TRACE_STARTUP=1 (template/win32/StartupTrace.h). One Wine prefix serves
# every run, and its wineserver stays up throughout (wineserver -p), so that
# both programs pay the same for Wine.
#
# Each time is measured from the moment this script starts the program
# (bash's $EPOCHREALTIME just before `wine` runs) to its first frame: the
# programs say when the system created their process on the Unix clock, and
# how long after that their first frame came. Wine's own start before the
# process exists (about 0.1 s with a running wineserver) is in both figures.
# The figures from the creation of the process, which leave that start out,
# are printed too. With QV_BUILD_BEFORE set to another build tree, a saver
# built by that tree runs in turn with this one, for a before/after under
# the same load. With QV_BENCH_SIGNED=1, a copy of the saver signed with a
# certificate made here (quorvel build --sign) runs in turn too: its package
# is found before the certificate table, which must cost next to nothing
# (goal: within 1.05 x the unsigned saver).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${QV_BUILD:-$root/build}
runs=${QV_BENCH_RUNS:-5}
pictures=${QV_BENCH_PICTURES:-100}
pic_size=${QV_BENCH_PIC_SIZE:-1920x1080}

# shellcheck source=../first-frame.sh
source "$root/bench/first-frame.sh"
first_frame_xvfb 1920x1080 "$@"

quorvel=$build/bin/quorvel
floor=$build/mingw/bin/qv_win32_floor.exe
before=${QV_BUILD_BEFORE:-}
signed=${QV_BENCH_SIGNED:-}
for f in "$quorvel" "$build/bin/res/TemplateWin.res" "$floor" ${before:+"$before/bin/quorvel" "$before/bin/res/TemplateWin.res"}; do
  [ -e "$f" ] || { echo "no $f: build quorvel and the Windows template (qv_windows_template)" >&2; exit 1; }
done

tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
running=
cleanup() {
  [ -n "$running" ] && kill -KILL "$running" 2>/dev/null
  timeout 10 wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

start=$SECONDS
write_picture_project "$tmp/pics" "$pictures" "$pic_size"
"$quorvel" build "$tmp/pics/project.qvp" -o "$tmp/pics.scr" --target windows --force >/dev/null
[ -z "$before" ] || "$before/bin/quorvel" build "$tmp/pics/project.qvp" -o "$tmp/before.scr" --target windows --force >/dev/null
if [ -n "$signed" ]; then
  export QUORVEL_SIGN_PASSWORD="bench $$"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorvel bench signer" \
    -keyout "$tmp/key.pem" -out "$tmp/cert.pem" >/dev/null 2>&1
  openssl pkcs12 -export -inkey "$tmp/key.pem" -in "$tmp/cert.pem" -out "$tmp/signer.pfx" -passout env:QUORVEL_SIGN_PASSWORD
  "$quorvel" build "$tmp/pics/project.qvp" -o "$tmp/signed.scr" --target windows --force \
    --sign "$tmp/signer.pfx" --sign-ca "$tmp/cert.pem" >/dev/null
  unset QUORVEL_SIGN_PASSWORD
fi
echo "saver: $pictures pictures of $pic_size ($(du -k "$tmp/pics/p1.jpg" | cut -f1) KB each), $(du -m "$tmp/pics.scr" | cut -f1) MB, built in $((SECONDS - start)) s"
rm -rf "$tmp/pics"

start=$SECONDS
timeout 180 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
timeout 30 wineserver -w
# From here on the server stays, and Wine's background services are up
# before the first timed run.
timeout 10 wineserver -p
timeout 60 wine cmd /c exit >/dev/null 2>&1
echo "Wine prefix ready in $((SECONDS - start)) s"

# Runs one program with the trace on until its first frame, then ends it
# (the saver would run on, the floor ends by itself). Prints the
# milliseconds from launch and from process creation, then each stage's
# milliseconds from creation as STAGE=MS.
wine_first_frame() {
  local log=$tmp/run.log key a b launch origin= ms= stages= deadline
  : >"$log"
  launch=${EPOCHREALTIME/./}
  QV_TRACE_STARTUP=1 wine "$@" 2>"$log" >/dev/null &
  running=$!
  deadline=$((SECONDS + ${QV_BENCH_TIMEOUT:-120}))
  until grep -q '^first-frame-ms ' "$log"; do
    if ! kill -0 "$running" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      kill -KILL "$running" 2>/dev/null || true
      echo "no first frame from $1:" >&2; tr -d '\r' <"$log" >&2
      return 1
    fi
    sleep 0.02
  done
  # The saver holds its named mutex until its process is gone: the next
  # saver must not find it.
  kill -TERM "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=
  while read -r key a b; do
    case $key in
      startup-origin-unix-us) origin=$a ;;
      startup-ms) stages+=" $a=$b" ;;
      first-frame-ms) ms=$a ;;
    esac
  done < <(tr -d '\r' <"$log")
  echo "$(((origin - launch) / 1000 + ms)) $ms$stages"
}

# One untimed run of each: the first start of a program in a fresh prefix
# also reads its DLLs from disk.
wine_first_frame "$floor" >/dev/null
wine_first_frame "$tmp/pics.scr" /s >/dev/null
[ -z "$signed" ] || wine_first_frame "$tmp/signed.scr" /s >/dev/null

: >"$tmp/saver"; : >"$tmp/floor"; : >"$tmp/before"; : >"$tmp/signed"
for _ in $(seq 1 "$runs"); do
  wine_first_frame "$tmp/pics.scr" /s >>"$tmp/saver"
  [ -z "$before" ] || wine_first_frame "$tmp/before.scr" /s >>"$tmp/before"
  [ -z "$signed" ] || wine_first_frame "$tmp/signed.scr" /s >>"$tmp/signed"
  wine_first_frame "$floor" >>"$tmp/floor"
done

col() { cut -d' ' -f"$1" "$2"; }
sorted() { col "$1" "$2" | sort -n | tr '\n' ' ' | sed 's/ $//'; }
ratio() { awk -v s="$1" -v f="$2" 'BEGIN {printf "%.2f", s / (f > 0 ? f : 1)}'; }
saver_ms=$(col 1 "$tmp/saver" | median)
floor_ms=$(col 1 "$tmp/floor" | median)
saver_created=$(col 2 "$tmp/saver" | median)
floor_created=$(col 2 "$tmp/floor" | median)
echo "first frame under Wine, median of $runs, from launch: saver $saver_ms ms ($(sorted 1 "$tmp/saver")), floor $floor_ms ms ($(sorted 1 "$tmp/floor"))"
echo "from process creation: saver $saver_created ms ($(sorted 2 "$tmp/saver")), floor $floor_created ms ($(sorted 2 "$tmp/floor"))"
# The median of each stage, from process creation.
for who in saver ${before:+before} ${signed:+signed} floor; do
  line=
  for stage in $(cut -d' ' -f3- "$tmp/$who" | tr ' ' '\n' | cut -d= -f1 | awk '!seen[$0]++'); do
    line+=" $stage $(tr ' ' '\n' <"$tmp/$who" | sed -n "s/^$stage=//p" | median)"
  done
  echo "$who stages (median ms from creation):$line first-frame $(col 2 "$tmp/$who" | median)"
done
echo "wine ratio saver/floor: $(ratio "$saver_ms" "$floor_ms") (goal: within 3)"
echo "wine ratio saver/floor from process creation: $(ratio "$saver_created" "$floor_created")"
if [ -n "$before" ]; then
  before_ms=$(col 1 "$tmp/before" | median)
  echo "before ($before): saver $before_ms ms ($(sorted 1 "$tmp/before")); ratio before/floor: $(ratio "$before_ms" "$floor_ms"), from process creation $(ratio "$(col 2 "$tmp/before" | median)" "$floor_created")"
fi
if [ -n "$signed" ]; then
  signed_ms=$(col 1 "$tmp/signed" | median)
  echo "signed: saver $signed_ms ms ($(sorted 1 "$tmp/signed")); ratio signed/unsigned: $(ratio "$signed_ms" "$saver_ms") (goal: within 1.05), from process creation $(ratio "$(col 2 "$tmp/signed" | median)" "$saver_created")"
fi
