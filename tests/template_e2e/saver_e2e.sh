#!/bin/bash
# End-to-end runs of a built screen saver under a virtual X display.
# Usage: saver_e2e.sh CASE QUORVEL TEMPLATE SAMPLE_PROJECT
# Run inside xvfb-run; every case builds its own saver in a fresh folder.
set -u
CASE=$1 QUORVEL=$2 TEMPLATE=$3 PROJECT=$4

WORK=$(mktemp -d /tmp/qv-e2e-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
export TMPDIR=$WORK/tmp HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run XDG_DATA_HOME=
mkdir -p "$TMPDIR" "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XSCREENSAVER_WINDOW

fail() { echo "FAIL: $*"; exit 1; }
alive() { kill -0 "$1" 2>/dev/null; }
# shellcheck source=../support/wait.sh
source "$(dirname "$0")/../support/wait.sh"
no_temp_left() { [ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(find "$TMPDIR")"; }

build() {  # build [extra builder args...] -> $SAVER
    SAVER=$WORK/Sample.scr
    [ "${1:-}" = "--self-installing" ] && SAVER=$WORK/Sample.exe
    "$QUORVEL" build "$PROJECT" -o "$SAVER" --template "$TEMPLATE" --force "$@" >/dev/null || fail "build"
    chmod +x "$SAVER"
}

start_saver() {  # start_saver ARGS... -> $PID, once its first picture is on the screen
    QV_TRACE_STARTUP=1 "$SAVER" "$@" >"$WORK/log" 2>&1 &
    PID=$!
    # A first start in a fresh home folder takes seconds (font caches); moves
    # made before the window is up never reach it. The saver watches input
    # from before its first frame.
    wait_log "$WORK/log" '^first-frame-ms ' 30 || fail "no first frame: $(tail -3 "$WORK/log")"
    alive $PID || fail "the saver ended by itself: $(tail -3 "$WORK/log")"
    point_at 600 400  # the first move only sets the anchor
}

# The exit cases run muted so that they test the input rules alone; the
# signal and instance cases play the sound, whose temporary file must go too.
case $CASE in
mouse)
    build
    printf '[AppConfig]\r\nIsSndMute=1\r\n' > "$WORK/Sample.ini"
    start_saver /s
    point_at 602 402
    holds_for 0.8 alive $PID || fail "a 2-pixel move ended the saver"
    point_at 600 403
    wait_ended $PID 8 || fail "a 3-pixel move did not end the saver"
    [ "$RC" = 0 ] || { cat "$WORK/log" >&2; fail "exit status $RC"; }
    no_temp_left ;;
esc-only)
    build
    printf '[AppConfig]\r\nHowToExit=8\r\nIsSndMute=1\r\n' > "$WORK/Sample.ini"
    start_saver /s
    point_at 900 700; xdotool click 1 key a
    holds_for 0.8 alive $PID || fail "mouse, click or a key ended a saver that only Esc ends"
    xdotool key Escape
    wait_ended $PID 5 || fail "Esc did not end the saver"
    no_temp_left ;;
sigterm|sigint)
    build; start_saver /s
    kill -"${CASE#sig}" $PID
    wait_ended $PID 5 || fail "$CASE did not end the saver"
    no_temp_left ;;
full-runtime-folder)
    # GStreamer's converters map the code liborc compiles from a file in the
    # runtime folder; on a full tmpfs the first write into it ended the saver
    # with SIGBUS a moment after its sound started. A full 2 MB tmpfs is
    # mounted in a mount namespace of the saver's own (root only).
    unshare -m true 2>/dev/null || { echo "SKIP: no private mount namespace here"; exit 0; }
    build
    FULL=$WORK/full-run; mkdir -p "$FULL"
    QV_TRACE_STARTUP=1 unshare -m sh -c 'mount -t tmpfs -o size=2m,mode=0700 tmpfs "$1" || exit 3
        dd if=/dev/zero of="$1/fill" bs=4k 2>/dev/null
        XDG_RUNTIME_DIR=$1 exec "$2" /s' sh "$FULL" "$SAVER" >"$WORK/log" 2>&1 &
    PID=$!
    wait_log "$WORK/log" '^first-frame-ms ' 30 || fail "no first frame: $(tail -3 "$WORK/log")"
    holds_for 4 alive $PID || { wait $PID; fail "the saver ended by itself, status $?: $(tail -3 "$WORK/log")"; }
    kill -TERM $PID; wait_ended $PID 5 || fail "SIGTERM did not end the saver"
    [ "$RC" -lt 128 ] || [ "$RC" -eq 143 ] || fail "ended by signal $((RC - 128))" ;;
single-instance)
    build; start_saver /s
    timeout 10 "$SAVER" /S >/dev/null 2>&1 || fail "the second saver failed"
    alive $PID || fail "the first saver ended"
    kill $PID; wait_ended $PID 5 || fail "no end"
    no_temp_left ;;
preview)
    # A preview in its own window, a second preview that ends at once, and a
    # saver drawn into the preview's window as the X daemon asks with -root.
    build
    "$SAVER" /p >"$WORK/log" 2>&1 &
    PREVIEW=$!
    wait_window 30 --name '^Template$' || fail "no preview window"
    timeout 10 "$SAVER" /p 1234x >/dev/null 2>&1 || fail "the second preview failed"
    alive $PREVIEW || fail "the preview ended"
    XSCREENSAVER_WINDOW=$WIN QV_TRACE_STARTUP=1 "$SAVER" -root >"$WORK/log2" 2>&1 &
    PID=$!
    # As a child it fills the window it was given, and draws there.
    parent_size=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')
    child_fills() {
        local w
        child_size=""
        for w in $(xdotool search --pid $PID 2>/dev/null); do
            child_size=$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')
            [ "$child_size" = "$parent_size" ] && return 0
        done
        return 1
    }
    wait_log "$WORK/log2" '^first-frame-ms ' 30 || fail "the embedded saver drew nothing: $(tail -3 "$WORK/log2")"
    wait_for 10 child_fills || fail "embedded saver is $child_size, its window $parent_size"
    alive $PID || fail "the embedded saver ended: $(tail -3 "$WORK/log2")"
    kill $PID $PREVIEW
    wait_ended $PID 5 || fail "the embedded saver did not end"
    wait_ended $PREVIEW 5 || fail "the preview did not end"
    no_temp_left ;;
no-argument)
    build
    timeout 10 "$SAVER" || fail "a standard saver without arguments failed"
    [ -z "$(xdotool search --name 'Install Screen Saver' 2>/dev/null)" ] || fail "a window appeared"
    no_temp_left ;;
install)
    build --self-installing
    printf 'mode:\t\trandom\nselected:\t-1\nprograms:\t\\\n\t\tmaze -root\t\\n\n' > "$HOME/.xscreensaver"
    timeout 20 "$SAVER" /O || fail "silent install failed"
    TARGET=$HOME/.local/share/quorvel/savers/Sample.scr
    [ -x "$TARGET" ] || fail "no installed copy"
    [ "$(cmp -l "$SAVER" "$TARGET" | wc -l)" = 1 ] || fail "the copy differs in more than InstallKind"
    grep -qF "\"Sample Screen Saver\"  $TARGET -root" "$HOME/.xscreensaver" || fail "not registered with the daemon"
    grep -q "selected:	1" "$HOME/.xscreensaver" || fail "not selected"
    timeout 10 "$TARGET" || fail "the installed copy did something without arguments"
    # Uninstall: answer the question with Enter (Yes is the default button).
    "$TARGET" /U >"$WORK/log" 2>&1 &
    PID=$!
    wait_new_window 30 $PID || fail "no uninstall question"
    QUESTION=$WIN
    point_into "$WIN"; xdotool key Return
    # Then the message that says it is done, in a window of its own.
    wait_new_window 30 $PID "$QUESTION" || fail "no message after the question"
    point_into "$WIN"; xdotool key Return
    wait_ended $PID 10 || fail "uninstall did not end"
    [ ! -e "$TARGET" ] || fail "the installed copy is still there"
    grep -q "Sample.scr" "$HOME/.xscreensaver" && fail "still registered"
    grep -q "maze -root" "$HOME/.xscreensaver" || fail "other programs were lost"
    no_temp_left ;;
*)
    fail "unknown case $CASE" ;;
esac
echo "ok: $CASE"
