#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while, each with its seed
# corpus from fuzz/corpus/<target>. A crash leaves its input in build-fuzz/crashes;
# keep such inputs as regression cases in the tests.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
mkdir -p "$build/crashes"
status=0
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=fuzz/corpus/$name
  [ -d "$seeds" ] || seeds=
  echo "== $name for ${seconds}s"
  "$f" -max_total_time="$seconds" -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 \
       "$corpus" $seeds 2>&1 | tail -n 4 || status=1
done
exit $status
