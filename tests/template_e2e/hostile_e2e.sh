#!/bin/bash
# A hostile saver, crafted at run time, must stay responsive, bounded and
# clean: it ends soon after SIGTERM or a 3-pixel mouse move made at a random
# moment from its start, its memory stays under 1 GB, it leaves no temporary
# file, and `quorvel info` and `extract` finish within seconds.
# Usage: hostile_e2e.sh QUORVEL TEMPLATE CASE...   (inside xvfb-run)
set -u
QUORVEL=$1 TEMPLATE=$2
shift 2
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d /tmp/qv-hostile-XXXXXX)
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run XDG_DATA_HOME=
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XSCREENSAVER_WINDOW

FAILED=0
fail() { echo "FAIL [$CASE $TRIGGER]: $*"; FAILED=1; }
alive() { kill -0 "$1" 2>/dev/null; }
# Peak resident memory of a process in kB (0 once it has gone).
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
# What the saver's extracted files take in the run folder, in kB.
run_kb() { du -sk "$XDG_RUNTIME_DIR" 2>/dev/null | cut -f1; }

# Runs the saver, waits a random moment (0 to 1.5 s) from its start, then
# SIGTERM or 3-pixel moves, and checks how soon it ends.
run_case() {
    local saver=$1 pid peak=0 t0 waited i ms room=0 r
    export TMPDIR=$WORK/tmp-$CASE-$TRIGGER
    mkdir -p "$TMPDIR"
    "$saver" /s >"$WORK/log" 2>&1 &
    pid=$!
    sleep "$(awk -v r=$RANDOM 'BEGIN {printf "%.2f", r % 150 / 100}')"
    local p; p=$(peak_kb $pid); [ "${p:-0}" -gt "$peak" ] && peak=$p
    t0=$(date +%s%N)
    if [ "$TRIGGER" = sigterm ]; then
        kill -TERM $pid 2>/dev/null
    fi
    # Moves go on every 100 ms (the first one only sets the anchor); the
    # deadline is generous for a loaded machine, the time is printed.
    for ((i = 0; i < 100; i++)); do
        alive $pid || break
        p=$(peak_kb $pid); [ "${p:-0}" -gt "$peak" ] && peak=$p
        r=$(run_kb); [ "${r:-0}" -gt "$room" ] && room=$r
        if [ "$TRIGGER" = move ]; then
            if ((i % 2)); then xdotool mousemove 603 403; else xdotool mousemove 600 400; fi
        fi
        sleep 0.1
    done
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    if alive $pid; then
        kill -9 $pid; wait $pid 2>/dev/null
        fail "still running 10 s after the $TRIGGER: $(tail -3 "$WORK/log")"
    else
        wait $pid 2>/dev/null
        local rc=$?
        echo "$CASE $TRIGGER: ended ${ms} ms after the trigger with status $rc, peak ${peak} kB"
        # 143: the signal came before the saver could catch it.
        if [ $rc -gt 128 ] && [ $rc -ne 143 ]; then fail "ended by signal $((rc - 128)): $(tail -3 "$WORK/log")"; fi
        # A guard against a saver that hangs, not a measure of speed: the
        # time is printed (a fraction of a second here), and a loaded machine
        # must not turn it into a failure.
        [ "$ms" -le 5000 ] || fail "took ${ms} ms to end"
    fi
    [ "$peak" -lt 1048576 ] || fail "peak memory ${peak} kB"
    # Every case's blocks claim far less than this; blocks named many times
    # are extracted once.
    [ "$room" -lt 262144 ] || fail "extracted files took ${room} kB of the run folder"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(ls -A "$TMPDIR")"
}

for CASE in "$@"; do
    TRIGGER=make
    saver=$WORK/$CASE.scr
    python3 "$HERE/hostile_saver.py" "$CASE" "$TEMPLATE" "$saver" || { fail "cannot make the saver"; continue; }
    chmod +x "$saver"
    for TRIGGER in sigterm move; do run_case "$saver"; done

    TRIGGER=info
    timeout 20 "$QUORVEL" info "$saver" >"$WORK/info.txt" 2>&1
    rc=$?
    [ $rc -le 1 ] || fail "info ended with status $rc"
    if grep -q $'\x1b' "$WORK/info.txt"; then fail "info printed a raw escape character"; fi
    TRIGGER=extract
    rm -rf "$WORK/out"
    timeout 20 "$QUORVEL" extract "$saver" "$WORK/out" >"$WORK/extract.txt" 2>&1
    rc=$?
    [ $rc -le 1 ] || fail "extract ended with status $rc"
    if grep -q $'\x1b' "$WORK/extract.txt"; then fail "extract printed a raw escape character"; fi
    written=$(du -sk "$WORK/out" 2>/dev/null | cut -f1)
    [ "${written:-0}" -lt 262144 ] || fail "extract wrote ${written} kB"
    rm -f "$saver"
done
exit $FAILED
