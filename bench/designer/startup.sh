#!/usr/bin/env bash
# The Designer's time from start to its front cover painted, against a Qt
# Widgets program that quits at its first paint (qt_floor), under one Xvfb
# server. Figure: median Designer / median floor; goal within 3.
#
#   bench/designer/startup.sh            # QV_BENCH_RUNS=10 by default
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${QV_BUILD:-$root/build}
runs=${QV_BENCH_RUNS:-10}

if [ -z "${QV_BENCH_INNER:-}" ]; then
  export QV_BENCH_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x800x24' bash "${BASH_SOURCE[0]}" "$@"
fi

designer=$build/bin/quorvel-designer
[ -x "$designer" ] || { echo "no $designer: build the quorvel-designer target" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME= QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

floor=
for f in "$build/bench/qt_floor" "$root/build-bench/bench/qt_floor"; do
  [ -x "$f" ] && { floor=$f; break; }
done
if [ -z "$floor" ]; then
  floor=$tmp/qt_floor
  # shellcheck disable=SC2046
  g++ -std=c++20 -O2 -fPIC "$root/bench/template/qt_floor.cpp" -o "$floor" $(pkg-config --cflags --libs Qt6Widgets)
fi

# Runs "$@" with QV_TRACE_STARTUP=1 until it prints its first-frame line,
# ends it and prints the milliseconds.
run_once() {
  local log=$tmp/run.log ms= deadline=$((SECONDS + 60))
  : >"$log"
  QV_TRACE_STARTUP=1 "$@" 2>"$log" >/dev/null &
  local pid=$!
  while [ -z "$ms" ]; do
    ms=$(sed -n 's/^first-frame-ms \([0-9]*\)$/\1/p' "$log" | head -n1)
    [ -n "$ms" ] && break
    if ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "no first frame from $1" >&2; cat "$log" >&2; exit 1
    fi
    sleep 0.02
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$ms"
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

run_once "$designer" >/dev/null  # fills the font caches of the fresh home
# Alternated, so that a change in the machine's load falls on both sides.
for ((i = 0; i < runs; i++)); do
  run_once "$designer" >>"$tmp/designer"
  run_once "$floor" >>"$tmp/floor"
done
d=$(median <"$tmp/designer") f=$(median <"$tmp/floor")
echo "designer front cover: median ${d} ms over $runs runs"
echo "qt_floor first paint: median ${f} ms over $runs runs"
awk -v d="$d" -v f="$f" 'BEGIN {printf "ratio: %.2f (goal within 3)\n", d / f}'
