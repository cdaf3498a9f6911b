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
# shellcheck source=../support/wait.sh
source "$(dirname "$0")/../support/wait.sh"
ended_within() {  # PID SECONDS -> $RC
    wait_ended "$@"
}
# A window of a process, once it shows: its id in $WIN, its top-left in $WX $WY.
window_of() {  # PID
    wait_window 30 --pid "$1" || fail "no window of process $1"
    WX=$X WY=$Y
}
# Starts the Designer; returns once its first frame is on the screen.
start_designer() {  # [ARGUMENTS]
    QV_TRACE_STARTUP=1 "$DESIGNER" "$@" >"$WORK/log" 2>&1 &
    PID=$!
    window_of $PID
    MAIN=$WIN
    wait_log "$WORK/log" '^first-frame-ms ' 30 || fail "the Designer painted no first frame"
}
# Events reach the program in the order they are sent, so a click needs no
# pause after it unless what follows goes to a window the click opens.
click_at() { point_at "$1" "$2"; xdotool click 1; }
# A press, one fast jump and a release, as a hurried hand drags.
drag() {  # X0 Y0 X1 Y1 (window coordinates)
    point_at $((WX + $1)) $((WY + $2))
    xdotool mousedown 1
    point_at $((WX + $3)) $((WY + $4))
    xdotool mouseup 1
}
# The value of KEY in [SECTION] of an INI file.
ini_value() {  # FILE SECTION KEY
    awk -v s="[$2]" -v k="$3" 'BEGIN { RS = "\r?\n" } $0 == s { on = 1; next } /^\[/ { on = 0 } on && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$1"
}
# A project of two pictures for the Medias page: the first centred with a
# caption, the second placed where the previous media stopped.
make_media_project() {  # FILE
    local dir font
    dir=$(dirname "$1")
    convert -size 400x300 gradient:red-blue "$dir/one.png"
    convert -size 300x200 xc:orange -fill navy -draw "rectangle 50,50 250,150" "$dir/two.png"
    font='CapFont_Charset=0\r\nCapFont_Color=0000FFFF\r\nCapFont_Height=-27\r\nCapFont_Name=Arial\r\nCapFont_Pitch=0\r\nCapFont_PixelsPerInch=96\r\nCapFont_Size=20\r\nCapFont_Style=8\r\n'
    {
        printf '[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nAuthor=E2E\r\nPicCount=2\r\nSndCount=0\r\n\r\n'
        printf "[Pic1]\r\nMediaStyle=0\r\nPicFileName=$dir/one.png\r\nCapPos=3\r\n$font"
        printf 'PicSize=0\r\nPicSizeRef=1\r\nPicPos=1\r\n\r\n[Pic1Caption]\r\nHello caption\r\n\r\n'
        printf "[Pic2]\r\nMediaStyle=0\r\nPicFileName=$dir/two.png\r\nCapPos=3\r\n$font"
        printf 'PicSize=0\r\nPicSizeRef=1\r\nPicPos=9\r\nPicPosHor=10\r\nPicPosVer=10\r\n\r\n'
    } >"$1"
}
# Presses a key in the newest window of the process (a message box), once
# it shows, and waits for the box to go.
answer_box() {  # KEY
    wait_box 30
    shot "box"
    point_at_box
    xdotool key "$1"
    wait_window_gone 10 "$BOX" --pid "$PID" || fail "the message box stayed after $1"
}

# The newest window of the process other than the main one (a message box
# or a dialog), waited for up to SECONDS; its id in $BOX.
wait_box() {  # SECONDS
    wait_new_window "$1" "$PID" "$MAIN" || fail "no window besides the main one after $1 s"
    BOX=$WIN
}
# Points into the box (no window manager: the pointer decides where keys go).
point_at_box() { point_into "$BOX"; }
# Opens a drop-down list by clicking at X Y, clicks the entry at X2 Y2 of
# the list once it shows, and waits for the list to close (window coordinates).
choose() {  # X Y X2 Y2
    click_in "$1" "$2"
    wait_box 30
    click_in "$3" "$4"
    wait_window_gone 10 "$BOX" --pid "$PID" || fail "the list stayed open"
}
# Clicks at a point of the main window.
click_in() { click_at $((WX + $1)) $((WY + $2)); }
next() { click_in 549 36; }  # btnNext
# The value of a key in a project file (its lines end in CR LF).
key_of() { grep -m1 "^$2=" "$1" | cut -d= -f2- | tr -d '\r'; }

# Waits up to SECONDS for pixel X Y to come near COLOUR.
pixel_becomes() { wait_pixel "$@"; }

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
    point_at $((WX + 600)) $((WY + 300))
    wait_settled $CX $CY 200 24 5 || fail "the task caption keeps changing"
    PLAIN=$(pixels $CX $CY 200 24)
    point_at $((CX + 40)) $((CY + 12))
    wait_pixels_not $CX $CY 200 24 "$PLAIN" 5 || fail "no hover picture over the task caption"
    shot over
    point_at $((WX + 600)) $((WY + 300))
    wait_pixels $CX $CY 200 24 "$PLAIN" 5 || fail "the hover picture stayed after the pointer left"
    kill $PID ;;
drag)
    start_designer
    X0=$WX Y0=$WY
    point_at $((WX + 300)) $((WY + 452))
    xdotool mousedown 1
    for step in 1 2 3 4 5; do point_at $((WX + 300 + step * 12)) $((WY + 452 + step * 8)); done
    xdotool mouseup 1
    moved_to() {  # X Y
        eval "$(xdotool getwindowgeometry --shell "$MAIN")"
        [ "$X" = "$1" ] && [ "$Y" = "$2" ]
    }
    wait_for 5 moved_to $((X0 + 60)) $((Y0 + 40)) || fail "the window is at $X,$Y, not $((X0 + 60)),$((Y0 + 40))"
    shot moved
    kill $PID ;;
create-task)
    start_designer
    FILE="$HOME/mine.qvp"
    click_at $((WX + 87 + 16)) $((WY + 126 + 16))   # icoCreatPrj
    shot create
    # The name field has the focus: replace its text, then Tab to the author.
    xdotool key ctrl+a; xdotool type --delay 20 "$FILE"; xdotool key Tab
    xdotool key ctrl+a; xdotool type --delay 20 "Xdotool Author"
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
    xdotool type --delay 20 "Xdotool Author"
    next                                               # the Background page
    click_in 33 373                                    # "Pattern background"
    click_in 545 150; wait_box 30                      # the presets' list
    xdotool key Down Down Down Return                  # the third preset
    wait_window_gone 10 "$BOX" --pid "$PID" || fail "the presets' list stayed open"
    click_in 283 373                                   # "&Apply"
    shot background
    next                                               # the Medias page, still empty
    shot medias-empty
    click_in 421 117                                   # btnAddPic
    wait_box 30; point_at_box
    xdotool type --delay 20 "$HOME/sunrise.jpg"; xdotool key Return
    wait_window_gone 10 "$BOX" --pid "$PID" || fail "the file dialog stayed open"
    shot medias
    next                                               # Sounds
    click_in 40 119                                    # btnOpenSnd
    wait_box 30; point_at_box
    xdotool type --delay 20 "$HOME/tone.wav"; xdotool key Return
    wait_window_gone 10 "$BOX" --pid "$PID" || fail "the file dialog stayed open"
    shot sounds
    next                                               # Settings
    click_in 505 199                                   # untick "Splash Screen"
    click_in 200 173; xdotool key ctrl+a; xdotool type --delay 20 "https://example.org/"
    shot settings
    next                                               # Finish
    click_in 88 221                                    # "Distribute >>": saves, on to Output
    saved() { [ "$(key_of "$FILE" YourURL)" = https://example.org/ ]; }
    wait_for 30 saved || fail "the project was not saved on the way to the Output page"
    shot output
    [ "$(key_of "$FILE" BgStyle)" = 2 ] || fail "BgStyle is not the applied pattern"
    [ "$(key_of "$FILE" PicCount)" = 1 ] || fail "the picture was not saved"
    [ "$(ini_value "$FILE" Pic1 PicFileName | tr -d '\r')" = "$HOME/sunrise.jpg" ] || fail "Pic1 is not the added picture"
    [ "$(key_of "$FILE" SndCount)" = 1 ] || fail "the sound was not saved"
    [ "$(key_of "$FILE" IsUseSplash)" = 0 ] || fail "the splash switch was not saved"
    [ "$(key_of "$FILE" YourURL)" = https://example.org/ ] || fail "the address was not saved"
    # Standard kind with "Set it as your default screen saver." (checked).
    click_in 634 246                                   # "&Create"
    wait_box 60; shot created; point_at_box; xdotool key Return
    wait_window_gone 10 "$BOX" --pid "$PID" || fail "the message stayed after Return"
    shot installed
    SAVER="$HOME/mine.scr" INSTALLED="$HOME/.local/share/quorvel/savers/mine.scr"
    [ -f "$SAVER" ] || fail "no saver built"
    # The copy into the saver folder and the daemon's settings follow the
    # message; a large saver (a sanitizer build's is 35 MB) takes a while.
    wait_for 30 cmp -s "$SAVER" "$INSTALLED" || fail "the installed copy differs from the saver"
    wait_for 10 grep -q "^selected:[[:space:]]*2$" "$HOME/.xscreensaver" || fail "the new saver is not the selected one"
    grep -q "^mode:[[:space:]]*one$" "$HOME/.xscreensaver" || fail "the daemon is not set to one saver"
    grep -q "$INSTALLED" "$HOME/.xscreensaver" || fail "the saver is not in the daemon's list"
    # The self-installing form, test run: its own install window appears.
    click_in 35 191                                    # "Self Installation (.exe)"
    click_in 634 246                                   # "&Create"
    wait_box 60; point_at_box; xdotool key Return
    wait_window 30 --name '^Install Screen Saver$' || fail "the self-installing program showed no install window"
    INSTALL=$WIN
    TESTRUN=$(xdotool getwindowpid "$INSTALL")
    [ "$(readlink /proc/$TESTRUN/exe)" = "$HOME/mine.exe" ] || fail "the install window is not the built program's"
    shot install-window
    kill $TESTRUN
    kill $PID ;;
medias-drag)
    # On a 1024 x 768 screen the 320 x 240 preview shows the screen at
    # 5/16; it lies at 23,103 of the window.
    FILE="$WORK/media/e2e.qvp"
    mkdir -p "$WORK/media"
    make_media_project "$FILE"
    start_designer --known-project "$FILE"
    click_at $((WX + 87 + 16)) $((WY + 188 + 16))   # icoChangePrj
    choose 617 169 400 192                           # the project from the list
    click_at $((WX + 536 + 13)) $((WY + 22 + 14))    # btnNext: the background page
    click_at $((WX + 536 + 13)) $((WY + 22 + 14))    # btnNext: the Medias page
    # two.png, "Prepicture Stop": with nothing shown before, at 0,0, 93 x 62.
    click_at $((WX + 377)) $((WY + 175))
    shot prepicture
    drag $((23 + 46)) $((103 + 31)) $((23 + 96)) $((103 + 71))  # the body by 50,40
    # one.png, centred: 125 x 93 at 97,73.
    click_at $((WX + 377)) $((WY + 161))
    shot selected
    drag $((23 + 222)) $((103 + 166)) $((23 + 262)) $((103 + 196))  # bottom-right handle by 40,30
    shot resized
    # The body from its middle to the caption by -19,-130: released over the caption.
    drag $((23 + 179)) $((103 + 134)) $((23 + 160)) $((103 + 4))
    shot moved
    drag $((23 + 160)) $((103 + 4)) $((23 + 220)) $((103 + 84))  # the caption, in one jump
    shot caption
    click_at $((WX + 634 + 13)) $((WY + 22 + 14))   # btnExit
    answer_box Return                                # "save it?" Yes
    ended_within $PID 10 || fail "Exit did not end the Designer"
    check() {  # SECTION KEY PATTERN
        local v
        v=$(ini_value "$FILE" "$1" "$2")
        [[ "$v" =~ $3 ]] || fail "[$1] $2 is '$v', not $3"
    }
    check Pic1 PicSize '^2$'                 # the handle: "User Define"
    check Pic1 PicSizeHor '^51\.5625$'       # 165 of 320 pixels
    check Pic1 PicSizeVer '^51\.25$'         # 123 of 240 pixels
    check Pic1 PicPos '^8$'                  # "Center" became "User Define"
    check Pic1 PicPosHor '^24\.375$'         # left 78 of 320: the drop over the caption ended the drag
    check Pic1 PicPosVer '^-23\.75$'
    check Pic1 CapPos '^8$'
    check Pic1 CapPosHor '^(5[5-9]|6[0-5])'  # moved with the pointer all the way, not stopped at the edge
    check Pic2 PicPos '^9$'                  # "Prepicture Stop" kept
    check Pic2 PicPosHor '^15\.625$'
    check Pic2 PicPosVer '^16\.666'
    check Pic2 PicSize '^0$' ;;
project-preview)
    # The Finish page's preview plays the project full screen: the default
    # splash on black, then the first picture on the project's background.
    # Only a left click or Esc ends it; the user's files stay as they were.
    MEDIA="$WORK/my media" FILE="$WORK/my media/e2e.qvp"
    export TMPDIR=$WORK/tmp
    mkdir -p "$MEDIA" "$TMPDIR"
    convert -size 400x300 xc:red "$MEDIA/red.png"
    convert -size 300x200 xc:orange "$MEDIA/orange.png"
    cp "$(cd "$(dirname "$0")/../.." && pwd)/res/sample/tone.wav" "$MEDIA/"
    {
        printf '[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nAuthor=E2E\r\nPicCount=2\r\nSndCount=1\r\n\r\n'
        printf '[Background]\r\nBgStyle=0\r\nBgSolidColor=0000FF00\r\n\r\n'
        printf '[Settings]\r\nIsUseSplash=1\r\nSplashFile=\r\nIsSndPlayAll=1\r\n\r\n'
        for n in 1 2; do
            pic=red.png; [ $n = 2 ] && pic=orange.png
            printf "[Pic$n]\r\nMediaStyle=0\r\nPicFileName=$MEDIA/$pic\r\nPicSize=0\r\nPicSizeRef=1\r\nPicPos=1\r\n"
            printf 'ShowInStyle=0\r\nShowOutStyle=0\r\nIsPicFloat=0\r\nPicInterval=30\r\n\r\n'
        done
        printf "[Snd]\r\nSndFileName1=$MEDIA/tone.wav\r\n"
    } >"$FILE"
    (cd "$MEDIA" && md5sum *) >"$WORK/before.md5"
    SPLASH=$(convert "$(dirname "$DESIGNER")/res/default/dftSplash.jpg" -crop 1x1+200+150 +repage -depth 8 rgb:- | od -An -tu1 | xargs)
    start_designer --known-project "$FILE"
    click_in 103 204                                   # icoChangePrj
    choose 617 169 400 192                             # the project from the list
    next; next; next; next; next                       # Background, Medias, Sounds, Settings, Finish
    PX=88 PY=164                                       # btnPreview
    point_at $((WX + PX)) $((WY + PY))
    # The page's tabs and title: what the front cover or another page would change.
    wait_settled $((WX + 15)) $((WY + 70)) 670 75 5 || fail "the Finish page keeps changing"
    shot finish
    FINISH=$(pixels $((WX + 15)) $((WY + 70)) 670 75)
    CX=512 CY=384                                      # the middle of the 1024 x 768 screen
    preview_round() {  # how it ends: click or Escape
        xdotool click 1
        local PREVIEW
        wait_new_window 10 "$PID" "$MAIN" || fail "no preview window"
        PREVIEW=$WIN
        [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1024,768" ] || fail "the preview is $WIDTH x $HEIGHT at $X,$Y, not the screen"
        pixel_becomes $CX $CY "$SPLASH" 5 || fail "no default splash: the middle is $(pixel_at $CX $CY), not $SPLASH"
        near "$(pixel_at 5 5)" "0 0 0" 8 || fail "the splash is not on black"
        shot "splash-$1"
        # Moving the mouse and other keys never end it.
        point_at 100 100; point_at 900 600; xdotool key a
        preview_shown() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -q "^$PREVIEW$"; }
        holds_for 0.5 preview_shown || fail "a move or a key ended the preview"
        pixel_becomes 5 5 "0 255 0" 10 || fail "no project background after the splash: $(pixel_at 5 5)"
        pixel_becomes $CX $CY "255 0 0" 10 || fail "the first picture is not shown: $(pixel_at $CX $CY)"
        shot "media-$1"
        point_at $CX $CY
        if [ "$1" = click ]; then xdotool click 1; else xdotool key Escape; fi
        wait_window_gone 10 "$PREVIEW" --pid "$PID" || fail "$1 did not end the preview"
        alive $PID || fail "the Designer ended with the preview"
        point_at $((WX + PX)) $((WY + PY))
        # Bounds for a loaded machine or a sanitizer build, where the
        # Designer repaints its page seconds after the preview goes.
        wait_pixels $((WX + 15)) $((WY + 70)) 670 75 "$FINISH" 20 ||
            fail "after $1 the Designer does not show the Finish page as before"
        shot "after-$1"
    }
    preview_round click
    preview_round Escape
    (cd "$MEDIA" && md5sum -c --quiet "$WORK/before.md5") || fail "a media or sound file changed"
    [ "$(ls "$MEDIA" | wc -l)" = 4 ] || fail "files appeared or went in the media folder: $(ls "$MEDIA")"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(find "$TMPDIR")"
    [ -z "$(find "$XDG_RUNTIME_DIR" -mindepth 2 -name 'run-*')" ] || fail "a run folder was left: $(find "$XDG_RUNTIME_DIR")"
    kill $PID ;;
full-screen-edit)
    # Full-screen edit mode over a 1024 x 768 screen: the window covers it,
    # its background is the headless control's, an entry deleted on the
    # floating panel is gone from the main list, and Esc, F11, Esc, Esc
    # hide the panel, show it, hide it and leave.
    FILE="$WORK/media/e2e.qvp"
    mkdir -p "$WORK/media"
    make_media_project "$FILE"
    "$(dirname "$DESIGNER")/quorvel" render background "$FILE" 1024x768 "$WORK/background.png" \
        || fail "no headless render of the background"
    start_designer --known-project "$FILE"
    click_in 103 204                                   # icoChangePrj
    choose 617 169 400 192                             # the project
    next; next                                         # the Medias page
    click_in 388 117                                   # btnWinOrScrPic
    wait_window 10 --name '^Full Screen Mode$' || fail "no Full Screen Mode panel"
    PANEL=$WIN
    FULL=
    for w in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1024,768" ] && FULL=$w
    done
    [ -n "$FULL" ] || fail "no window over the whole screen"
    shot panel
    eval "$(xdotool getwindowgeometry --shell "$PANEL")"
    PX=$X PY=$Y
    click_at $((PX + 40)) $((PY + ${LIST_ROW2:-108}))         # two.png in the panel's list
    xdotool key Delete
    shot deleted
    point_at 900 700
    xdotool key Escape
    wait_window_gone 5 "$PANEL" --name '^Full Screen Mode$' || fail "Esc left the panel shown"
    shot hidden
    # What the screen shows once the deleted entry's picture has gone.
    screen_is_render() {
        import -window root "$WORK/screen.png"
        DIFF=$(compare -metric AE "$WORK/screen.png" "$WORK/background.png" null: 2>&1)
        [ "$DIFF" = 0 ]
    }
    wait_for 5 screen_is_render || fail "$DIFF pixels of the full-screen background differ from the headless render"
    xdotool key F11
    wait_window 5 --name '^Full Screen Mode$' || fail "F11 did not bring the panel back"
    PANEL=$WIN
    shot f11
    point_at 900 700
    xdotool key Escape
    wait_window_gone 5 "$PANEL" --name '^Full Screen Mode$' || fail "Esc did not hide the panel again"
    xdotool key Escape
    wait_window_gone 5 "$FULL" --pid "$PID" || fail "Esc twice did not leave full-screen edit mode"
    shot left
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    WX=$X WY=$Y
    click_in 647 36                                    # btnExit
    answer_box Return                                  # "save it?" Yes
    ended_within $PID 10 || fail "Exit did not end the Designer"
    [ "$(key_of "$FILE" PicCount)" = 1 ] || fail "the entry deleted on the panel is still in the project"
    [ "$(ini_value "$FILE" Pic1 PicFileName | tr -d '\r')" = "$WORK/media/one.png" ] || fail "Pic1 is not one.png" ;;
*)
    fail "unknown case $CASE" ;;
esac
echo "ok: $CASE"
