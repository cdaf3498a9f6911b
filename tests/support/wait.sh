# Bounded waits on state for the scripts that drive programs on a virtual X
# display (tests, benchmarks, scripts/run.sh); sourced, not run. Each wait
# polls what it waits for and gives up after a number of seconds (decimals
# allowed), so that a run takes as long as the programs do and no longer, and
# a program that never gets there fails the wait instead of the next step.
#
#   wait_for SECONDS CMD...        CMD succeeds (polled every 50 ms); 1 when the time is up
#   holds_for SECONDS CMD...       CMD keeps succeeding for SECONDS; 1 as soon as it fails.
#                                  For what must not happen (a move that must not end a
#                                  saver): no state shows it did not, so it is watched.
#   wait_ended PID SECONDS         the process ended; a child's exit status in $RC
#   wait_log FILE REGEX SECONDS    a line of FILE matches REGEX (grep -E)
#   wait_file FILE SECONDS         FILE exists and is not empty
#   wait_window SECONDS SEARCH...  a visible window that `xdotool search SEARCH...` finds;
#                                  its id in $WIN (the newest), its geometry in $X $Y $WIDTH $HEIGHT
#   wait_new_window SECONDS PID OLD...  a visible window of PID other than the OLD ones and
#                                  not a tooltip -> $WIN
#   wait_window_gone SECONDS WIN SEARCH...  WIN is no longer among the visible windows
#                                  that `xdotool search SEARCH...` finds
#   point_at X Y                   the pointer is at X,Y on the server (keys and clicks go to
#                                  the window under it: there is no window manager)
#   point_into WIN                 the pointer inside WIN, near its top edge
#   pixel_at X Y                   the colour of one screen pixel as "R G B"
#   near "R G B" "R G B" TOLERANCE the colours differ by at most TOLERANCE per channel
#   wait_pixel X Y "R G B" SECONDS the pixel comes within 24 of the colour
#   pixels X Y W H                 a checksum of a rectangle of the screen
#   wait_pixels X Y W H SUM SECONDS     the rectangle's checksum becomes SUM
#   wait_pixels_not X Y W H SUM SECONDS the rectangle's checksum is no longer SUM
#   wait_settled X Y W H SECONDS   two looks in a row at the rectangle see the same pixels

# Microseconds of a duration in seconds ("2", "0.5", "1.25").
_qv_us() {
    local whole=${1%%.*} frac=
    [[ $1 == *.* ]] && frac=${1#*.}
    frac=${frac}000000
    echo $((10#${whole:-0} * 1000000 + 10#${frac:0:6}))
}
_qv_now() { echo "${EPOCHREALTIME/./}"; }

wait_for() {
    local end=$(($(_qv_now) + $(_qv_us "$1")))
    shift
    while true; do
        "$@" && return 0
        [ "$(_qv_now)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

holds_for() {
    local end=$(($(_qv_now) + $(_qv_us "$1")))
    shift
    while [ "$(_qv_now)" -lt "$end" ]; do
        "$@" || return 1
        sleep 0.05
    done
    "$@"
}

_qv_gone() { ! kill -0 "$1" 2>/dev/null; }
wait_ended() {
    wait_for "$2" _qv_gone "$1" || return 1
    wait "$1" 2>/dev/null
    RC=$?
    return 0
}

wait_log() { wait_for "$3" grep -qE -- "$2" "$1"; }
wait_file() { wait_for "$2" test -s "$1"; }

_qv_window() {
    WIN=$(xdotool search --onlyvisible "$@" 2>/dev/null | tail -1)
    [ -n "$WIN" ]
}
_qv_geometry() {
    local WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
}
# SECONDS FINDER ARGS...: FINDER sets $WIN; then the window's geometry.
_qv_found() { wait_for "$1" "${@:2}" && _qv_geometry "$WIN"; }
wait_window() { _qv_found "$1" _qv_window "${@:2}"; }

# A tooltip is a window of the process too: one shows when the pointer rests
# on a button a moment, and keys pointed at it would go nowhere.
_qv_tooltip() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; }
_qv_new_window() {
    local pid=$1 w old
    shift
    WIN=
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        for old in "$@"; do [ "$w" = "$old" ] && continue 2; done
        _qv_tooltip "$w" && continue
        WIN=$w
    done
    [ -n "$WIN" ]
}
wait_new_window() { _qv_found "$1" _qv_new_window "${@:2}"; }

_qv_window_gone() {
    local win=$1
    shift
    ! xdotool search --onlyvisible "$@" 2>/dev/null | grep -qx "$win"
}
wait_window_gone() { wait_for "$1" _qv_window_gone "${@:2}"; }

# Not `mousemove --sync`: that waits for a motion event even when the pointer
# is already there, and then stalls for seconds.
_qv_pointer_at() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell 2>/dev/null)"
    [ "${X:-}" = "$1" ] && [ "${Y:-}" = "$2" ]
}
point_at() {
    xdotool mousemove "$1" "$2"
    wait_for 5 _qv_pointer_at "$1" "$2"
}
point_into() {
    local X Y WIDTH HEIGHT
    _qv_geometry "$1"
    point_at $((X + WIDTH / 2)) $((Y + 5))
}

pixel_at() {
    import -window root -crop "1x1+$1+$2" +repage -depth 8 rgb:- 2>/dev/null | od -An -tu1 | xargs
}
near() {
    local a=($1) b=($2) i d
    [ ${#a[@]} = 3 ] && [ ${#b[@]} = 3 ] || return 1
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        d=${d#-}
        [ "$d" -le "$3" ] || return 1
    done
}
_qv_pixel_near() { near "$(pixel_at "$1" "$2")" "$3" 24; }
wait_pixel() { wait_for "$4" _qv_pixel_near "$1" "$2" "$3"; }

pixels() {
    import -window root -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
_qv_pixels_are() { [ "$(pixels "$1" "$2" "$3" "$4")" = "$5" ]; }
_qv_pixels_not() { [ "$(pixels "$1" "$2" "$3" "$4")" != "$5" ]; }
wait_pixels() { wait_for "$6" _qv_pixels_are "$1" "$2" "$3" "$4" "$5"; }
wait_pixels_not() { wait_for "$6" _qv_pixels_not "$1" "$2" "$3" "$4" "$5"; }

_qv_settled() {
    local now
    now=$(pixels "$@")
    [ "$now" = "${_qv_last:-}" ] && return 0
    _qv_last=$now
    return 1
}
wait_settled() {
    local seconds=$5 _qv_last=
    wait_for "$seconds" _qv_settled "$1" "$2" "$3" "$4"
}
