#!/usr/bin/env bash
# Runs every benchmark program of a bench build. Figures are ratios against a
# baseline measured in the same run (see bench/README.md).
set -euo pipefail
build=${1:-build-bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  case "$b" in
    *_peak) "$b" || status=1 ;;  # plain programs that report their own peak memory
    *_size) "$b" || status=1 ;;  # scripts that report the size of a built saver
    *) "$b" --benchmark_counters_tabular=true || status=1 ;;
  esac
done
exit $status
