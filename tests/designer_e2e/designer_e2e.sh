#!/bin/bash
# The Designer in a real window under a virtual X display, driven by the
# mouse and the keyboard. Usage: designer_e2e.sh CASE DESIGNER
# Run inside xvfb-run. SHOTS=DIR keeps the screenshots of a run.
set -u
CASE=$1 DESIGNER=$2

WORK=$(mktemp -d /tmp/qv-designer-e2e-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run XDG_CONFIG_HOME=
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*"; shot failure; tail -5 "$WORK/log" 2>/dev/null; exit 1; }
alive() { kill -0 "$1" 2>/dev/null; }
shot() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/$CASE-$1.png"; true; }
ended_within() {  # PID SECONDS -> $RC
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        if ! alive "$1"; then wait "$1"; RC=$?; return 0; fi
        sleep 0.1
    done
    return 1
}
# A window of a process, once it shows: its id in $WIN, its top-left in $WX $WY.
window_of() {  # PID
    WIN=$(timeout 30 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1)
    [ -n "$WIN" ] || fail "no window of process $1"
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    WX=$X WY=$Y
}
start_designer() {
    "$DESIGNER" >"$WORK/log" 2>&1 &
    PID=$!
    window_of $PID
    sleep 1  # the first paint in a fresh home folder
    MAIN=$WIN
}
# Pixels of a rectangle of the screen, as a checksum.
pixels() {  # X Y W H
    import -window root -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
click_at() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool click 1; sleep 0.5; }
# Presses a key in the newest window of the process (a message box).
answer_box() {  # KEY
    local box= i
    for ((i = 0; i < 100; i++)); do
        [ -z "$box" ] || break
        box=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -v "^$MAIN$" | tail -1)
        [ -n "$box" ] || sleep 0.1
    done
    [ -n "$box" ] || fail "no message box"
    sleep 0.3
    shot "box"
    # No window manager: the pointer decides where keys go.
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 5)); sleep 0.2
    xdotool key "$1"; sleep 0.5
}

# The newest window of the process other than the main one (a message box
# or a dialog), waited for up to SECONDS; its id in $BOX.
wait_box() {  # SECONDS
    local i
    BOX=
    for ((i = 0; i < $1 * 10; i++)); do
        BOX=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -v "^$MAIN$" | tail -1)
        [ -n "$BOX" ] && return 0
        sleep 0.1
    done
    fail "no window besides the main one after $1 s"
}
# Points into the box (no window manager: the pointer decides where keys go).
point_at_box() {
    eval "$(xdotool getwindowgeometry --shell "$BOX")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 5)); sleep 0.2
}
# Clicks at a point of the main window.
click_in() { click_at $((WX + $1)) $((WY + $2)); }
next() { click_in 549 36; }  # btnNext
# The value of a key in a project file (its lines end in CR LF).
key_of() { grep -m1 "^$2=" "$1" | cut -d= -f2- | tr -d '\r'; }

case $CASE in
second-copy)
    start_designer
    "$DESIGNER" >"$WORK/log2" 2>&1 &
    SECOND=$!
    window_of $SECOND
    shot message
    TEXT=$(xdotool getwindowname "$WIN")
    [ "$TEXT" = "Quorvel Builder" ] || fail "the second copy's window is '$TEXT'"
    xdotool windowfocus --sync "$WIN"; xdotool key --window "$WIN" Return
    ended_within $SECOND 10 || fail "the second copy did not end after its message"
    alive $PID || fail "the first copy ended"
    # The lock goes with the process, however it ends.
    kill -9 $PID; wait $PID 2>/dev/null
    "$DESIGNER" >"$WORK/log3" 2>&1 &
    THIRD=$!
    window_of $THIRD
    [ "$(xdotool search --onlyvisible --pid $THIRD | wc -l)" = 1 ] || fail "a copy after a killed one did not start"
    kill $THIRD ;;
hover)
    start_designer
    # The caption of "Create" at 147,129 of the window.
    CX=$((WX + 147)) CY=$((WY + 129))
    xdotool mousemove $((WX + 600)) $((WY + 300)); sleep 0.5
    PLAIN=$(pixels $CX $CY 200 24)
    xdotool mousemove $((CX + 40)) $((CY + 12)); sleep 0.6
    shot over
    LIT=$(pixels $CX $CY 200 24)
    [ "$LIT" != "$PLAIN" ] || fail "no hover picture over the task caption"
    xdotool mousemove $((WX + 600)) $((WY + 300)); sleep 0.6
    [ "$(pixels $CX $CY 200 24)" = "$PLAIN" ] || fail "the hover picture stayed after the pointer left"
    kill $PID ;;
drag)
    start_designer
    X0=$WX Y0=$WY
    xdotool mousemove $((WX + 300)) $((WY + 452)); sleep 0.3
    xdotool mousedown 1; sleep 0.3
    for step in 1 2 3 4 5; do xdotool mousemove $((WX + 300 + step * 12)) $((WY + 452 + step * 8)); sleep 0.1; done
    xdotool mouseup 1; sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    shot moved
    [ "$X" = $((X0 + 60)) ] && [ "$Y" = $((Y0 + 40)) ] || fail "the window is at $X,$Y, not $((X0 + 60)),$((Y0 + 40))"
    kill $PID ;;
create-task)
    start_designer
    FILE="$HOME/mine.qvp"
    click_at $((WX + 87 + 16)) $((WY + 126 + 16))   # icoCreatPrj
    shot create
    # The name field has the focus: replace its text, then Tab to the author.
    xdotool key ctrl+a; xdotool type --delay 20 "$FILE"; xdotool key Tab
    xdotool key ctrl+a; xdotool type --delay 20 "Xdotool Author"; sleep 0.3
    click_at $((WX + 536 + 13)) $((WY + 22 + 14))   # btnNext
    shot background
    click_at $((WX + 536 + 13)) $((WY + 22 + 14))   # btnNext: the Medias page
    click_at $((WX + 536 + 13)) $((WY + 22 + 14))   # btnNext: no media yet
    answer_box Return
    click_at $((WX + 634 + 13)) $((WY + 22 + 14))   # btnExit
    answer_box Return                                # "save it?" Yes
    ended_within $PID 10 || fail "Exit did not end the Designer"
    [ -f "$FILE" ] || fail "no project written"
    grep -q "^Author=Xdotool Author" "$FILE" || fail "the author is not in $(cat "$FILE")"
    grep -q "^Project1=$FILE" "$HOME/.config/quorvel/quorvel-designer.ini" || fail "the project is not listed" ;;
create-to-install)
    # From the front cover to a saver installed as the user's default, then
    # the self-installing form's own install window.
    SRC=$(cd "$(dirname "$0")/../.." && pwd)/res/sample
    cp "$SRC/sunrise.jpg" "$SRC/tone.wav" "$HOME/"
    printf 'timeout:\t0:10:00\nmode:\t\trandom\nselected:\t-1\nprograms:\t\t\t\t\t\t\\\n  maze -root\t\t\t\t    \\n\\\n  xflame -root\t\t\t\t    \\n\n\n' \
        >"$HOME/.xscreensaver"
    FILE="$HOME/mine.qvp"
    start_designer
    click_in 103 142                                   # icoCreatPrj
    xdotool key ctrl+a; xdotool type --delay 20 "$FILE"; xdotool key Tab
    xdotool type --delay 20 "Xdotool Author"; sleep 0.3
    next                                               # the Background page
    click_in 33 373                                    # "Pattern background"
    click_in 545 150; xdotool key Down Down Down Return; sleep 0.5   # the third preset
    click_in 283 373                                   # "&Apply"
    shot background
    next                                               # the Medias page, still empty
    shot medias-empty
    # The Medias page cannot add files yet: save the project from the front
    # cover and give it the sample's first picture, as a copy of that entry.
    click_in 453 36                                    # btnFirst
    wait_box 10; point_at_box; xdotool key Return; sleep 0.5   # "save it?" Yes
    [ -f "$FILE" ] || fail "no project written at the front cover"
    [ "$(key_of "$FILE" BgStyle)" = 2 ] || fail "BgStyle is not the applied pattern"
    sed -i 's/^PicCount=0/PicCount=1/' "$FILE"
    sed -n '/^\[Pic1\]/,/^Good morning/p' "$SRC/sample.qvp" | tr -d '\r' |
        sed "s|^PicFileName=.*|PicFileName=$HOME/sunrise.jpg|; s/\$/\r/" >>"$FILE"
    # Change it: select it, and on through the pages.
    click_in 103 204                                   # icoChangePrj
    click_in 617 169; xdotool key Down Return; sleep 0.5   # the one known project
    next; next                                         # Background, Medias
    shot medias
    next                                               # Sounds
    click_in 40 119                                    # btnOpenSnd
    wait_box 10; sleep 0.5; point_at_box
    xdotool type --delay 20 "$HOME/tone.wav"; xdotool key Return; sleep 0.8
    shot sounds
    next                                               # Settings
    click_in 505 199                                   # untick "Splash Screen"
    click_in 200 173; xdotool key ctrl+a; xdotool type --delay 20 "https://example.org/"
    shot settings
    next                                               # Finish
    click_in 88 221                                    # "Distribute >>": saves, on to Output
    shot output
    [ "$(key_of "$FILE" SndCount)" = 1 ] || fail "the sound was not saved"
    [ "$(key_of "$FILE" IsUseSplash)" = 0 ] || fail "the splash switch was not saved"
    [ "$(key_of "$FILE" YourURL)" = https://example.org/ ] || fail "the address was not saved"
    # Standard kind with "Set it as your default screen saver." (checked).
    click_in 634 246                                   # "&Create"
    wait_box 60; sleep 0.3; shot created; point_at_box; xdotool key Return; sleep 0.8
    shot installed
    SAVER="$HOME/mine.scr" INSTALLED="$HOME/.local/share/quorvel/savers/mine.scr"
    [ -f "$SAVER" ] || fail "no saver built"
    cmp -s "$SAVER" "$INSTALLED" || fail "the installed copy differs from the saver"
    grep -q "^mode:[[:space:]]*one$" "$HOME/.xscreensaver" || fail "the daemon is not set to one saver"
    grep -q "^selected:[[:space:]]*2$" "$HOME/.xscreensaver" || fail "the new saver is not the selected one"
    grep -q "$INSTALLED" "$HOME/.xscreensaver" || fail "the saver is not in the daemon's list"
    # The self-installing form, test run: its own install window appears.
    click_in 35 191                                    # "Self Installation (.exe)"
    click_in 634 246                                   # "&Create"
    wait_box 60; point_at_box; xdotool key Return
    INSTALL=$(timeout 30 xdotool search --sync --onlyvisible --name '^Install Screen Saver$' 2>/dev/null | head -1)
    [ -n "$INSTALL" ] || fail "the self-installing program showed no install window"
    TESTRUN=$(xdotool getwindowpid "$INSTALL")
    [ "$(readlink /proc/$TESTRUN/exe)" = "$HOME/mine.exe" ] || fail "the install window is not the built program's"
    sleep 0.5; shot install-window
    kill $TESTRUN
    kill $PID ;;
*)
    fail "unknown case $CASE" ;;
esac
echo "ok: $CASE"
