#!/bin/bash
# A built saver run by the real xscreensaver daemon under a virtual X display.
# Usage: daemon_e2e.sh CASE QUORVEL TEMPLATE SAMPLE_PROJECT
# Run inside xvfb-run (two screens for the two-screens case). The daemon
# refuses to start savers as root, so as root it runs as the user nobody.
set -u
CASE=$1 QUORVEL=$2 TEMPLATE=$3 PROJECT=$4

command -v xscreensaver >/dev/null || { echo "SKIP: no xscreensaver"; exit 0; }
WORK=$(mktemp -d /tmp/qv-daemon-XXXXXX)
chmod 755 "$WORK"
cleanup() {
    [ -n "${DAEMON:-}" ] && kill "$DAEMON" 2>/dev/null
    [ -n "${SETTINGS:-}" ] && kill "$SETTINGS" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
SAVER=$WORK/Sample.scr
USERHOME=$WORK/home USERTMP=$WORK/tmp
mkdir -p "$USERHOME" "$USERTMP" "$WORK/run"
chmod 700 "$WORK/run"

fail() {
    echo "FAIL: $*"
    echo "--- daemon log"; tail -20 "$WORK/daemon.log" 2>/dev/null
    exit 1
}

"$QUORVEL" build "$PROJECT" -o "$SAVER" --template "$TEMPLATE" --force >/dev/null || fail "build"
chmod 755 "$SAVER"
printf '[AppConfig]\r\nIsSndMute=1\r\n' > "$WORK/Sample.ini"
chmod 644 "$WORK/Sample.ini"

cat > "$USERHOME/.xscreensaver" <<EOF
timeout:	0:30:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		one
selected:	0
programs:	\\
  "Quorvel sample" $SAVER -root \\n\\

EOF

# The X server's cookie, readable by the user the daemon runs as.
cp "$XAUTHORITY" "$WORK/xauth"
chmod 644 "$WORK/xauth"
AS_USER=()
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$USERHOME" "$USERTMP" "$WORK/run"
    AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
as_user() {  # always run in the background: it replaces its subshell
    exec "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$USERHOME" TMPDIR="$USERTMP" XDG_RUNTIME_DIR="$WORK/run" \
        DISPLAY="$DISPLAY" XAUTHORITY="$WORK/xauth" QT_QPA_PLATFORM=xcb "$@"
}

savers() { pgrep -f "^$SAVER" 2>/dev/null; }
# shellcheck source=../support/wait.sh
source "$(dirname "$0")/../support/wait.sh"
saver_count_is() { [ "$(savers | wc -l)" = "$1" ]; }
no_temp_left() { [ -z "$(ls -A "$USERTMP")" ] || fail "temporary files left: $(ls -A "$USERTMP")"; }

# The colours of a window or screen; the sample's pictures and gradients
# have thousands, the daemon's black window one.
colours() { import -display "$1" -window "$2" "$WORK/shot.png" 2>/dev/null && convert "$WORK/shot.png" -format %k info:; }
# Waits until what a window shows has many colours and changes over time.
draws() {  # draws DISPLAY WINDOW NAME
    local first
    wait_for 30 bash -c "[ \"\$(import -display '$1' -window '$2' png:- 2>/dev/null | convert - -format %k info:)\" -gt 200 ]" ||
        fail "$3 shows nothing (colours: $(colours "$1" "$2"))"
    # A picture may rest for its display time: wait for the next change.
    import -display "$1" -window "$2" "$WORK/$3-1.png" 2>/dev/null
    first=$(md5sum < "$WORK/$3-1.png")
    changed() {
        import -display "$1" -window "$2" "$WORK/$3-2.png" 2>/dev/null
        [ "$(md5sum < "$WORK/$3-2.png")" != "$first" ]
    }
    wait_for 20 changed "$@" || fail "$3 does not change"
    [ -n "${QV_E2E_SHOTS:-}" ] && cp "$WORK/$3-1.png" "$WORK/$3-2.png" "$QV_E2E_SHOTS/" 2>/dev/null
    return 0
}

daemon_answers() { xscreensaver-command -time >/dev/null 2>&1; }
daemon_answers_or_ended() { daemon_answers || ! kill -0 "$DAEMON" 2>/dev/null; }
start_daemon() {
    # xscreensaver 6.06 now and then ends with status 1 and no word right
    # after "running in process N", before any saver is involved (a bare
    # start of it did so 6 times in 57 while other X servers came and went on
    # a loaded machine). Such a start is made once more; one that lives but
    # does not answer fails at once.
    local try status
    for try in 1 2; do
        as_user xscreensaver -no-splash -verbose >>"$WORK/daemon.log" 2>&1 &
        DAEMON=$!
        wait_for 20 daemon_answers_or_ended
        daemon_answers && return 0
        kill -0 "$DAEMON" 2>/dev/null && fail "the daemon did not answer"
        wait "$DAEMON"
        status=$?
        DAEMON=
        echo "the daemon ended as it started (status $status, try $try)"
    done
    fail "the daemon did not start"
}

case $CASE in
activate)
    # Drawn inside the daemon's window; deactivation ends the saver cleanly.
    start_daemon
    xscreensaver-command -activate >/dev/null || fail "activate"
    wait_for 20 saver_count_is 1 || fail "the daemon did not start the saver"
    draws "$DISPLAY" root screen
    PID=$(savers)
    xscreensaver-command -deactivate >/dev/null || fail "deactivate"
    wait_ended $PID 10 || fail "the saver outlived the deactivation"
    no_temp_left ;;
two-screens)
    start_daemon
    xscreensaver-command -activate >/dev/null || fail "activate"
    wait_for 20 saver_count_is 2 || fail "not one saver per screen: $(savers | wc -l)"
    draws "${DISPLAY%.*}.0" root screen0
    draws "${DISPLAY%.*}.1" root screen1
    # Neither copy keeps ending and being restarted.
    before=$(savers | sort | tr '\n' ' ')
    same_savers() { [ "$(savers | sort | tr '\n' ' ')" = "$before" ]; }
    holds_for 2 same_savers || fail "the savers were restarted"
    xscreensaver-command -deactivate >/dev/null
    wait_for 10 saver_count_is 0 || fail "savers outlived the deactivation"
    no_temp_left ;;
settings-preview)
    # The daemon's settings show the selected saver in their preview pane.
    start_daemon
    command -v xscreensaver-settings >/dev/null || { echo "SKIP: no xscreensaver-settings"; exit 0; }
    as_user xscreensaver-settings >"$WORK/settings.log" 2>&1 &
    SETTINGS=$!
    wait_for 30 saver_count_is 1 || fail "the settings did not start the preview"
    PANE=$(pgrep -af "^$SAVER" | sed -n 's/.*--window-id \([0-9a-fA-Fx]*\).*/\1/p')
    [ -n "$PANE" ] || fail "the preview was not given a pane: $(pgrep -af "^$SAVER")"
    draws "$DISPLAY" "$PANE" pane
    kill "$SETTINGS"; wait "$SETTINGS" 2>/dev/null; SETTINGS=
    wait_for 10 saver_count_is 0 || fail "the preview outlived the settings"
    no_temp_left ;;
hostile-names)
    # Self-installing savers whose names carry shell code, installed with /O
    # into the daemon's list: the daemon's resource reader and its /bin/sh
    # must see the path and nothing else, so the entry runs the saver and
    # the code runs nowhere.
    mkdir -p "$WORK/cwd"
    [ "$(id -u)" = 0 ] && chown 65534:65534 "$WORK/cwd"
    cd "$WORK/cwd" || fail "cd"
    for NAME in "inj'\$(touch pwnd)'x" "inj'\`touch pwnd\`'x" 'back\slash \n'"'"'q'; do
        EXE=$WORK/$NAME.exe
        "$QUORVEL" build "$PROJECT" -o "$EXE" --template "$TEMPLATE" --self-installing --force >/dev/null ||
            fail "build $NAME"
        chmod 755 "$EXE"
        TARGET=$USERHOME/.local/share/quorvel/savers/$NAME.scr
        ( as_user env QT_QPA_PLATFORM=offscreen "$EXE" /O ) >"$WORK/install.log" 2>&1 ||
            fail "install $NAME: $(cat "$WORK/install.log")"
        [ -x "$TARGET" ] || fail "$NAME was not installed"
        grep -q "quorvel/savers/inj\|quorvel/savers/back" "$USERHOME/.xscreensaver" ||
            fail "no entry for $NAME: $(cat "$USERHOME/.xscreensaver")"
        start_daemon
        xscreensaver-command -activate >/dev/null || fail "activate"
        # A saver whose arguments are exactly the path and --root.
        target_runs() {
            local p
            for p in $(pgrep -f -- --root); do
                [ "$(tr '\0' '\n' < "/proc/$p/cmdline" 2>/dev/null)" = "$TARGET"$'\n--root' ] && return 0
            done
            return 1
        }
        target_gone() { ! target_runs; }
        wait_for 20 target_runs || fail "the entry for $NAME did not run the saver: $(grep forked "$WORK/daemon.log" | tail -2)"
        draws "$DISPLAY" root "screen"
        xscreensaver-command -deactivate >/dev/null
        wait_for 10 target_gone || fail "$NAME outlived the deactivation"
        kill "$DAEMON"; wait "$DAEMON" 2>/dev/null; DAEMON=
        found=$(find "$WORK" -name pwnd 2>/dev/null)
        [ -z "$found" ] || fail "the name $NAME ran shell code: $found"
        rm -f "$TARGET"
        echo "ran: $NAME"
    done ;;
*)
    fail "unknown case $CASE" ;;
esac
echo "ok: $CASE"
