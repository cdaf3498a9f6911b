#!/usr/bin/env bash
# Runs every benchmark program of a bench build, then the runtime's start-up
# and the size of a small saver, and ends with a summary of every figure as a
# ratio against its baseline in the same run (see bench/README.md).
#
#   QV_BENCH_STARTUP_RUNS=N   runs of the start-up script (default 5; 0 leaves it out)
#   QV_BENCH_WINE_RUNS=N      runs of the Windows saver's start-up under Wine
#                             (default 5; 0 leaves it out; left out without Wine)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-build-bench}" && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  case "$b" in
    *_peak) "$b" || status=1 ;;  # plain programs that report their own peak memory
    *_size) "$b" | tee "$out/$name.txt" || status=1 ;;  # scripts that report the size of a built saver
    *) "$b" --benchmark_counters_tabular=true --benchmark_out="$out/$name.json" --benchmark_out_format=json || status=1 ;;
  esac
done

# The saver's size and its start-up (the memory run is left to the script's
# own use: it writes a 500 MB clip).
runs=${QV_BENCH_STARTUP_RUNS:-5}
if [ "$runs" -gt 0 ]; then
  echo "== runtime start-up and size (bench/template/startup.sh, $runs runs)"
  QV_BUILD=$build QV_BENCH_RUNS=$runs QV_BENCH_VIDEO_MB=0 bash "$root/bench/template/startup.sh" |
    tee "$out/startup.txt" || status=1
fi

# The Windows saver's start-up under Wine, when the build made the Windows
# programs and Wine is there.
wine_runs=${QV_BENCH_WINE_RUNS:-5}
if [ "$wine_runs" -gt 0 ] && [ -e "$build/mingw/bin/qv_win32_floor.exe" ] && command -v wine >/dev/null; then
  echo "== Windows saver start-up under Wine (bench/template/wine_startup.sh, $wine_runs runs)"
  QV_BUILD=$build QV_BENCH_RUNS=$wine_runs bash "$root/bench/template/wine_startup.sh" |
    tee "$out/wine_startup.txt" || status=1
fi

python3 "$root/scripts/bench_summary.py" "$out" || status=1
exit $status
