#!/bin/bash
# Runs the cross-built portable test suites (TESTS_DIR/qv_tests_*.exe) under
# Wine, one after the other, in one fresh prefix.
# Usage: wine_unit.sh TESTS_DIR
set -u
DIR=$1
WORK=$(mktemp -d /tmp/qv-wine-unit-XXXXXX)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# The suites draw nothing on screen: no display is needed or wanted.
unset DISPLAY
cleanup() {
    timeout 10 wineserver -k 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

shopt -s nullglob
suites=("$DIR"/qv_tests_*.exe)
[ ${#suites[@]} -gt 0 ] || { echo "wine tests: no suites in $DIR"; exit 1; }

start=$SECONDS
# Wine's background services start before the suites, so that they do not
# hold this script's output open.
timeout 180 wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot"; exit 1; }
timeout 30 wineserver -w
timeout 10 wineserver -p 2>/dev/null
timeout 60 wine cmd /c exit >/dev/null 2>&1
echo "wine tests: prefix ready in $((SECONDS - start)) s"

failed=()
for exe in "${suites[@]}"; do
    name=$(basename "$exe" .exe)
    t=$SECONDS
    timeout 600 wine "$exe" --gtest_brief=1 >"$WORK/$name.log" 2>&1
    rc=$?
    summary=$(tr -d '\r' < "$WORK/$name.log" | grep -E '^\[  PASSED  \]|^\[  FAILED  \]|^\[  SKIPPED \]' | tr '\n' ' ')
    if [ $rc = 0 ]; then
        echo "ok: $name ($((SECONDS - t)) s) $summary"
    else
        echo "FAIL: $name (exit $rc, $((SECONDS - t)) s)"
        tr -d '\r' < "$WORK/$name.log" | tail -60
        failed+=("$name")
    fi
done
echo "wine tests: $((SECONDS - start)) s in all"
[ ${#failed[@]} = 0 ] || { echo "failed under Wine: ${failed[*]}"; exit 1; }
echo "all suites passed under Wine"
