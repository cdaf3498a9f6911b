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
# shellcheck source=../first-frame.sh
source "$root/bench/first-frame.sh"
first_frame_xvfb 1280x800 "$@"

designer=$build/bin/quorvel-designer
[ -x "$designer" ] || { echo "no $designer: build the quorvel-designer target" >&2; exit 1; }
first_frame_setup
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

first_frame_run 0 "$designer" >/dev/null  # fills the font caches of the fresh home
# Alternated, so that a change in the machine's load falls on both sides.
for ((i = 0; i < runs; i++)); do
  first_frame_run 0 "$designer" | cut -d' ' -f1 >>"$tmp/designer"
  first_frame_run 0 "$floor" | cut -d' ' -f1 >>"$tmp/floor"
done
d=$(median <"$tmp/designer") f=$(median <"$tmp/floor")
echo "designer front cover: median ${d} ms over $runs runs"
echo "qt_floor first paint: median ${f} ms over $runs runs"
awk -v d="$d" -v f="$f" 'BEGIN {printf "ratio: %.2f (goal within 3)\n", d / f}'
