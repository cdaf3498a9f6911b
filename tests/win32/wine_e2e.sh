#!/bin/bash
# End-to-end runs of the Windows template under Wine on a virtual X display.
# Usage: wine_e2e.sh QUORVEL RES_DIR SAMPLE_DIR PREVIEW_HOST [CASE...]
# One Wine prefix serves every case (a fresh prefix costs seconds); each case
# builds its own saver in a fresh folder. Every Wine call runs under timeout.
set -u
QUORVEL=$1 RES=$2 SAMPLE=$3 PREVIEW_HOST=$4
shift 4
CASES=${*:-first-frame signed mouse esc config install preview sound video}

WORK=$(mktemp -d /tmp/qv-wine-XXXXXX)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run QT_QPA_PLATFORM=xcb TMPDIR=$WORK/tmp
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XSCREENSAVER_WINDOW
W=800 H=600

cleanup() {
    timeout 10 wineserver -k 2>/dev/null
    [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
    kill $(jobs -p) 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

FAILED=()
fail() { echo "FAIL [$CASE]: $*"; FAILED+=("$CASE"); return 1; }
alive() { kill -0 "$1" 2>/dev/null; }
# shellcheck source=../support/wait.sh
source "$(dirname "$0")/../support/wait.sh"
ended_within() { wait_ended "$@"; }  # PID SECONDS
titled() {  # TITLE SECONDS -> $WIN, its geometry in $X $Y $WIDTH $HEIGHT
    wait_window "$2" --name "$1"
}
# Waits until a window has drawn itself: two looks in a row see the same
# pixels, and not only the black of a window before its first paint.
drawn() {  # WIN SECONDS
    local X Y WIDTH HEIGHT SCREEN WINDOW black
    eval "$(xdotool getwindowgeometry --shell "$1")"
    black=$(convert -size "${WIDTH}x${HEIGHT}" xc:black rgb:- | md5sum | cut -d' ' -f1)
    wait_pixels_not "$X" "$Y" "$WIDTH" "$HEIGHT" "$black" "$2" && wait_settled "$X" "$Y" "$WIDTH" "$HEIGHT" "$2"
}
# Says whether the saver still runs or how it ended, and what it printed.
saver_state() {
    local rc
    if alive "$PID"; then
        echo "the saver still runs"
    else
        wait "$PID"; rc=$?
        echo "the saver ended with $rc"
    fi
    tr -d '\r' < "$WORK/log" | grep -v '^ALSA' | tail -5
}
# Temporary files of a run live in the user's temporary folder in the prefix.
no_temp_left() {
    local left
    left=$(find "$WINEPREFIX/drive_c/users" \( -name 'qvrun-*' -o -name 'tmp*.*' \) 2>/dev/null)
    [ -z "$left" ] || fail "temporary files left: $left"
}

# The sample's settings and background, with COUNT media and no sound.
sample_head() {  # COUNT
    awk '/^\[Pic1\]/{exit} {print}' "$SAMPLE/sample.qvp" |
        sed -e "s/^PicCount=.*/PicCount=$1/" -e 's/^SndCount=.*/SndCount=0/'
}

# A project with one picture shown without effect, float or caption over a
# gradient, and no sound: its first frame is fully determined.
still_project() {  # DIR
    cp "$SAMPLE/shapes.png" "$1/"
    sample_head 1 > "$1/still.qvp"
    cat >> "$1/still.qvp" <<'QVP'
[Pic1]
MediaStyle=0
PicFileName=shapes.png
PicSize=2
PicSizeHor=70
PicSizeVer=70
PicSizeRef=1
PicPos=1
IsClsBeforeNext=1
Opacity=255
ShowInStyle=0
ShowOutStyle=0
ShowSpeed=1
IsPicFloat=0
FloatSpeed=1
PicInterval=60

[Snd]
QVP
}

build() {  # PROJECT OUT [args...]
    local project=$1 out=$2
    shift 2
    "$QUORVEL" build "$project" -o "$out" --force "$@" >/dev/null || fail "build $out"
}

start_wine_saver() {  # SAVER ARGS... -> $PID once its first frame is on the screen
    QV_TRACE_STARTUP=1 timeout 60 wine "$@" >"$WORK/log" 2>&1 &
    PID=$!
    titled '^Template$' 30 || { fail "no saver window"; saver_state; return 1; }
    wait_log "$WORK/log" '^first-frame-ms ' 30 || { fail "no first frame"; saver_state; return 1; }
    alive $PID || { fail "the saver ended by itself"; return 1; }
}

case_first_frame() {
    local d=$WORK/ff
    mkdir -p "$d" && still_project "$d"
    build "$d/still.qvp" "$d/linux.scr" --target linux && chmod +x "$d/linux.scr"
    build "$d/still.qvp" "$d/win.scr" --target windows
    printf '[AppConfig]\r\nIsSndMute=1\r\n' | tee "$d/linux.ini" > "$d/win.ini"
    QV_TRACE_STARTUP=1 "$d/linux.scr" /s >"$WORK/log-linux" 2>&1 &
    local lpid=$!
    wait_log "$WORK/log-linux" '^first-frame-ms ' 30 || { fail "no first frame of the Linux saver"; return; }
    wait_settled 0 0 $W $H 10 || { fail "the Linux saver's first frame does not hold still"; return; }
    import -window root "$d/linux.png"
    kill $lpid; wait $lpid 2>/dev/null
    start_wine_saver "$d/win.scr" /s || return
    local diff
    same_frame() {
        import -window root "$d/win.png"
        diff=$(compare -metric AE "$d/linux.png" "$d/win.png" "$d/diff.png" 2>&1)
        [ "$diff" = 0 ]
    }
    wait_for 10 same_frame || fail "first frames differ in $diff pixels"
    [ -n "${QV_SHOTS:-}" ] && cp "$d/linux.png" "$d/win.png" "$d/diff.png" "$QV_SHOTS/"
    xdotool key Escape
    ended_within $PID 10 || fail "Esc did not end the saver"
}

# A saver signed with a certificate made here (as a user signs with their
# own) verifies, and plays: its first frame is the unsigned saver's.
case_signed() {
    local d=$WORK/signed
    mkdir -p "$d" && still_project "$d"
    # The password goes to openssl and to the build through the environment,
    # never on a command line.
    export QUORVEL_SIGN_PASSWORD="pass word $$"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorvel test signer" \
        -keyout "$d/key.pem" -out "$d/cert.pem" >/dev/null 2>&1 &&
        openssl pkcs12 -export -inkey "$d/key.pem" -in "$d/cert.pem" -out "$d/signer.pfx" \
            -passout env:QUORVEL_SIGN_PASSWORD || { fail "no test certificate"; unset QUORVEL_SIGN_PASSWORD; return; }
    build "$d/still.qvp" "$d/plain.scr" --target windows
    build "$d/still.qvp" "$d/signed.scr" --target windows --sign "$d/signer.pfx" --sign-ca "$d/cert.pem"
    build "$d/still.qvp" "$d/Signed.exe" --target windows --self-installing --sign "$d/signer.pfx" \
        --sign-ca "$d/cert.pem"
    unset QUORVEL_SIGN_PASSWORD
    local saver
    for saver in signed.scr Signed.exe; do
        osslsigncode verify -CAfile "$d/cert.pem" -in "$d/$saver" >"$d/verify.log" 2>&1 ||
            { fail "$saver does not verify: $(tail -3 "$d/verify.log")"; return; }
    done
    # The installed copy of a signed self-installer differs in its install
    # word, which no signature covers: it goes without the certificate table.
    timeout 60 wine "$d/Signed.exe" /O >"$WORK/log" 2>&1 || { fail "the signed self-installer did not install"; return; }
    local installed=$WINEPREFIX/drive_c/windows/Signed.scr
    [ -f "$installed" ] && [ "$(stat -c %s "$installed")" -lt "$(stat -c %s "$d/Signed.exe")" ] ||
        { fail "the installed copy kept the certificate table"; return; }
    "$QUORVEL" info "$installed" | grep -q '^InstallKind=0' || fail "the installed copy is not a standard saver"

    local path ms=() shots=()
    for path in "$d/plain.scr" "$d/signed.scr" "$installed"; do
        printf '[AppConfig]\r\nIsSndMute=1\r\n' > "${path%.scr}.ini"
        start_wine_saver "$path" /s || return
        wait_settled 0 0 $W $H 10 || { fail "the first frame of $path does not hold still"; return; }
        import -window root "${path%.scr}.png"
        shots+=("${path%.scr}.png")
        ms+=("$(tr -d '\r' < "$WORK/log" | awk '/^first-frame-ms /{print $2; exit}')")
        xdotool key Escape
        ended_within $PID 10 || { fail "Esc did not end $path"; return; }
    done
    echo "signed: first frame after ${ms[0]} ms unsigned, ${ms[1]} ms signed, ${ms[2]} ms installed"
    local diff shot
    for shot in "${shots[@]:1}"; do
        diff=$(compare -metric AE "${shots[0]}" "$shot" "$d/diff.png" 2>&1)
        [ "$diff" = 0 ] || fail "the first frame of ${shot%.png}.scr differs from the unsigned one's in $diff pixels"
    done
    rm -f "$installed" "${installed%.scr}.ini"
    [ -n "${QV_SHOTS:-}" ] && cp "$d/signed.png" "$QV_SHOTS/"
    no_temp_left
}

case_mouse() {
    local d=$WORK/mouse
    mkdir -p "$d" && still_project "$d"
    build "$d/still.qvp" "$d/m.scr" --target windows
    # The first move the saver sees sets the anchor: Wine may report the
    # pointer where the window appears (400,300), or only the first real move
    # (401,300). The moves below are 2 and then 3 pixels from either.
    point_at 400 300
    start_wine_saver "$d/m.scr" /s || return
    # Windows keeps only the newest of the mouse moves waiting in a queue:
    # each move is given time to be taken on its own.
    point_at 401 300
    holds_for 0.8 alive $PID || { fail "a 1-pixel move ended the saver"; return; }
    point_at 402 302
    holds_for 1.2 alive $PID || { fail "a 2-pixel move ended the saver"; return; }
    point_at 403 303
    ended_within $PID 10 || fail "a 3-pixel move did not end the saver"
    no_temp_left
}

case_esc() {
    local d=$WORK/esc
    mkdir -p "$d"
    build "$SAMPLE/sample.qvp" "$d/e.scr" --target windows
    printf '[AppConfig]\r\nHowToExit=8\r\nIsSndMute=1\r\n' > "$d/e.ini"
    start_wine_saver "$d/e.scr" /s || return
    point_at 100 100; point_at 300 300; xdotool click 1 key a
    holds_for 1 alive $PID || { fail "mouse, click or a key ended a saver that only Esc ends"; return; }
    # A second saver ends at once: the named mutex.
    timeout 30 wine "$d/e.scr" /s >/dev/null 2>&1 || fail "the second saver failed"
    alive $PID || { fail "the second saver ended the first"; return; }
    xdotool key Escape
    ended_within $PID 10 || fail "Esc did not end the saver"
    no_temp_left
}

case_config() {
    local d=$WORK/cfg
    mkdir -p "$d"
    build "$SAMPLE/sample.qvp" "$d/c.scr" --target windows
    timeout 60 wine "$d/c.scr" /c:1234 >"$WORK/log" 2>&1 &
    PID=$!
    titled '^Screen Saver Config$' 30 || { fail "no configuration dialog"; return; }
    drawn "$WIN" 10 || { fail "the configuration dialog drew nothing"; return; }
    [ -n "${QV_SHOTS:-}" ] && import -window root "$QV_SHOTS/config.png"
    # Space toggles the focused check box off the default; Enter is OK.
    xdotool key --window "$WIN" Return
    ended_within $PID 10 || { fail "OK did not close the dialog"; return; }
    grep -q 'HowToExit=15' "$d/c.ini" || fail "no configuration file written: $(cat "$d/c.ini" 2>&1)"
    # A configuration file that cannot be written: OK tells so in a message
    # box of its own before the dialog closes.
    rm -f "$d/c.ini" && mkdir "$d/c.ini"
    timeout 60 wine "$d/c.scr" /c >"$WORK/log" 2>&1 &
    PID=$!
    titled '^Screen Saver Config$' 30 || { fail "no configuration dialog"; return; }
    local dialog=$WIN
    drawn "$WIN" 10 || { fail "the configuration dialog drew nothing"; return; }
    xdotool key --window "$WIN" Return
    # The message box has the dialog's title; the dialog stays behind it.
    message_shown() {
        local w
        for w in $(xdotool search --onlyvisible --name '^Screen Saver Config$' 2>/dev/null); do
            [ "$w" != "$dialog" ] && WIN=$w && return 0
        done
        return 1
    }
    wait_for 10 message_shown || { fail "a failed save was not told ($(saver_state))"; return; }
    drawn "$WIN" 10 || { fail "the message drew nothing"; return; }
    xdotool key --window "$WIN" Return
    ended_within $PID 10 || fail "the dialog did not close after the message"
}

case_install() {
    local d=$WORK/inst
    mkdir -p "$d"
    build "$SAMPLE/sample.qvp" "$d/Sample.exe" --target windows --self-installing
    timeout 60 wine "$d/Sample.exe" /O >"$WORK/log" 2>&1 || { fail "silent install failed"; return; }
    local target=$WINEPREFIX/drive_c/windows/Sample.scr
    [ -f "$target" ] || { fail "no installed copy: $(ls "$WINEPREFIX/drive_c/windows" | head -3)"; return; }
    [ -z "$(ls "$WINEPREFIX/drive_c/windows/" | grep -i partial)" ] || fail "a partial copy was left"
    [ "$(cmp -l "$d/Sample.exe" "$target" | wc -l)" = 1 ] || fail "the copy differs in more than InstallKind"
    local key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Sample Screen Saver'
    timeout 30 wine reg query "$key" /v UninstallString 2>/dev/null | grep -q 'Sample.scr" /U' ||
        { fail "no uninstall entry"; return; }
    timeout 30 wine reg query "$key" /v DisplayName 2>/dev/null | grep -q 'Sample Screen Saver' ||
        fail "no display name"
    # Uninstall: answer the question with Enter, then the message.
    timeout 60 wine "$target" /U >"$WORK/log" 2>&1 &
    PID=$!
    titled '^Sample$' 30 || { fail "no uninstall question"; return; }
    local question=$WIN
    drawn "$WIN" 10 || { fail "the uninstall question drew nothing"; return; }
    xdotool key --window "$WIN" Return
    wait_window_gone 10 "$question" --name '^Sample$' || { fail "Enter did not answer the question"; return; }
    # Then the message that says it is done.
    titled '^Sample$' 10 || { fail "no message after the uninstall"; return; }
    drawn "$WIN" 10 || { fail "the uninstall message drew nothing"; return; }
    xdotool key --window "$WIN" Return
    ended_within $PID 20 || { fail "uninstall did not end"; return; }
    wait_for 10 test ! -e "$target" || fail "the installed copy is still there"
    wait_for 5 test ! -e "$WINEPREFIX/drive_c/windows/_deleteme.bat" || fail "the batch file was left behind"
    timeout 30 wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
    return 0
}

case_preview() {
    local d=$WORK/prev
    mkdir -p "$d"
    build "$SAMPLE/sample.qvp" "$d/p.scr" --target windows
    # The host makes a window, starts the preview in it, checks the child's
    # parent and size, closes its window and waits for the preview to end.
    timeout 90 wine "$PREVIEW_HOST" "$d/p.scr" >"$WORK/log" 2>&1 || fail "preview host: $(tr -d '\r' < "$WORK/log")"
}

# Records what plays to a PulseAudio null sink (started once) into FILE as
# 16-bit mono samples at 44.1 kHz, until record_stop.
record_start() {  # FILE -> $REC
    if [ ! -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then
        timeout 20 pulseaudio -D -n --exit-idle-time=-1 --load=module-null-sink \
            --load=module-native-protocol-unix >/dev/null 2>&1 || return 1
    fi
    # A short recording latency: parec holds back up to that much, and loses
    # it when stopped.
    parec --latency-msec=20 --device=null.monitor --format=s16le --rate=44100 --channels=1 --raw > "$1" 2>/dev/null &
    REC=$!
    wait_file "$1" 10
}
record_stop() { kill -INT "$REC" 2>/dev/null; wait "$REC" 2>/dev/null; }
# Tenths of a second of a recording in which something is heard.
tenths_heard() {  # FILE
    od -An -v -td2 -w2 "$1" | awk '{ a = $1 < 0 ? -$1 : $1; if (a > m) m = a }
        NR % 4410 == 0 { if (m > 1000) n++; m = 0 } END { print n + 0 }'
}

# The tones heard in a recording of 16-bit mono samples at 44.1 kHz, in
# order, as FREQUENCY:HALF_CYCLES: each half cycle is classed by its length
# (500 Hz: 44 samples, 1 kHz: 22, 2 kHz: 11). Silence inside a tone does not
# split it, and runs of fewer than 20 half cycles (the edges of a tone, a
# glitch) are dropped.
tones_heard() {  # RAW
    od -An -v -td2 -w2 "$1" | awk '
        { if ($1 > 500) s = 1; else if ($1 < -500) s = -1; else next
          if (p && s != p) {
              n = NR - at
              f = n >= 8 && n <= 15 ? 2000 : n >= 17 && n <= 28 ? 1000 : n >= 36 && n <= 52 ? 500 : 0
              if (f && f == freq[k]) count[k]++
              else if (f) { freq[++k] = f; count[k] = 1 }
          }
          if (s != p) at = NR
          p = s }
        END { for (i = 1; i <= k; i++) if (count[i] >= 20) {
                  if (m && freq[i] == f2[m]) c2[m] += count[i]; else { f2[++m] = freq[i]; c2[m] = count[i] } }
              for (i = 1; i <= m; i++) printf "%s%d:%d", (i > 1 ? " " : ""), f2[i], c2[i]
              print "" }'
}

# Background sounds play to their very end, and the playlist goes on with the
# next sound at that end. A WAV and an MP3 sound played in turn are recorded
# from a PulseAudio null sink's monitor: the WAV (1 kHz) ends in 0.2 s of
# 2 kHz, which must be heard whole (800 half cycles, 20 ms of slack) before
# the MP3 (0.4 s of 500 Hz, heard whole too), and then the WAV comes again.
# Wine's sound output drops a few milliseconds here and there on a busy
# machine; a player that stops before its sound has been heard loses the end.
case_sound() {
    local d=$WORK/snd heard i
    mkdir -p "$d" && still_project "$d"
    ffmpeg -v error -f lavfi -i sine=frequency=1000:sample_rate=44100:duration=0.6 \
        -f lavfi -i sine=frequency=2000:sample_rate=44100:duration=0.2 \
        -filter_complex '[0][1]concat=n=2:v=0:a=1' -ac 2 -c:a pcm_s16le "$d/a.wav" &&
        ffmpeg -v error -f lavfi -i sine=frequency=500:sample_rate=44100:duration=0.4 -ac 2 -c:a libmp3lame \
            -b:a 128k "$d/b.mp3" || { fail "no test tones"; return; }
    sed -i -e 's/^SndCount=.*/SndCount=2/' -e 's/^IsSndPlayAll=.*/IsSndPlayAll=1/' \
        -e 's/^IsSndRamOrder=.*/IsSndRamOrder=0/' -e 's/^IsSndMute=.*/IsSndMute=0/' "$d/still.qvp"
    printf 'SndFileName1=a.wav\nSndFileName2=b.mp3\n' >> "$d/still.qvp"
    build "$d/still.qvp" "$d/s.scr" --target windows || return
    record_start "$d/rec.raw" || { fail "no PulseAudio null sink to record"; return; }
    start_wine_saver "$d/s.scr" /s || { record_stop; return; }
    # Until the first sound has come round again (a few seconds at most).
    came_round() {
        heard=$(tones_heard "$d/rec.raw")
        [[ " $heard" =~ \ 2000:[0-9]+\ 500:[0-9]+\ 1000: ]]
    }
    wait_for 30 came_round
    alive $PID || fail "the saver ended while the sounds played"
    xdotool key Escape
    ended_within $PID 10 || fail "Esc did not end the saver"
    record_stop
    heard=$(tones_heard "$d/rec.raw")
    echo "sound: heard $heard (the WAV ends in 2000:800, the MP3 is 500:400)"
    [[ " $heard" =~ \ 2000:([0-9]+)\ 500:([0-9]+)\ 1000: ]] ||
        { fail "the sounds were not heard in turn: $heard"; return; }
    ((BASH_REMATCH[1] >= 720)) || fail "the end of the WAV was cut: 2000:${BASH_REMATCH[1]} of 800"
    ((BASH_REMATCH[2] >= 360)) || fail "the end of the MP3 was cut: 500:${BASH_REMATCH[2]} of 400"
    no_temp_left
}

# A clip made at test time (150 pixels wide: Wine's decoder pads its rows)
# with 4 s of a tone, after a clip of random bytes, then a magenta picture.
# The broken clip is skipped, the clip's frames change on screen, its sound is
# heard, and its end moves the show on to the picture.
case_video() {
    local d=$WORK/video
    mkdir -p "$d"
    ffmpeg -v error -y -f lavfi -i testsrc=size=150x110:rate=10 -f lavfi -i sine=frequency=1000:sample_rate=44100 \
        -t 4 -c:v libx264 -pix_fmt yuv420p -c:a aac "$d/clip.mp4" || { fail "ffmpeg could not make the clip"; return; }
    head -c 30000 /dev/urandom > "$d/broken.mp4"
    convert -size 64x64 'xc:#FF00FF' "$d/magenta.png"
    sample_head 3 > "$d/v.qvp"
    local i file style
    for i in 1 2 3; do
        file=$(echo broken.mp4 clip.mp4 magenta.png | cut -d' ' -f$i)
        style=$([ $i = 3 ] && echo 0 || echo 1)
        printf '[Pic%s]\nMediaStyle=%s\nPicFileName=%s\nPicSize=2\nPicSizeHor=50\nPicSizeVer=50\nPicSizeRef=1\n' \
            $i $style "$file" >> "$d/v.qvp"
        printf 'PicPos=1\nIsClsBeforeNext=1\nRepeatTimes=1\nShowInStyle=0\nShowOutStyle=0\nIsPicFloat=0\nPicInterval=60\n\n' >> "$d/v.qvp"
    done
    printf '[Snd]\n' >> "$d/v.qvp"
    build "$d/v.qvp" "$d/v.scr" --target windows || return
    record_start "$d/rec.raw" || { fail "no PulseAudio null sink to record"; return; }
    timeout 60 wine "$d/v.scr" /s >"$WORK/log" 2>&1 &
    PID=$!
    titled '^Template$' 30 || { fail "no saver window"; record_stop; return; }
    # The strip of the clip's rectangle where the test picture's rainbow
    # moves with every frame, until the picture shows there (or a minute has
    # passed). Shots are taken back to back: each takes 0.3 s and more on a
    # busy machine, and the clip lasts 4 s.
    local region=300x16+250+386 shot seen=() last= deadline=$((SECONDS + 60))
    local magenta=$(convert -size 300x16 'xc:#FF00FF' rgb:- | md5sum)
    while [ $SECONDS -lt $deadline ]; do
        shot=$(import -window root -crop $region rgb:- 2>/dev/null | md5sum)
        [ "$shot" = "$magenta" ] && break
        [ "$shot" != "$last" ] && seen+=("$shot") && last=$shot
        sleep 0.05
    done
    record_stop
    [ -n "${QV_SHOTS:-}" ] && import -window root "$QV_SHOTS/video-end.png"
    # Wine's sound output drops a little on a busy machine.
    local heard=$(tenths_heard "$d/rec.raw")
    echo "video: ${#seen[@]} pictures seen, the tone heard for $heard tenths of a second of 40"
    ((heard >= 30)) || fail "the clip's sound was heard for $heard tenths of a second of 40"
    [ "$shot" = "$magenta" ] || fail "the show did not move on to the picture after the clip"
    # A clip that stands still shows three at the most: the gradient before
    # it, the black of its panel before its first frame, and that frame.
    [ ${#seen[@]} -ge 4 ] || fail "the clip showed ${#seen[@]} different pictures"
    alive $PID || { fail "the saver ended by itself"; return; }
    xdotool key Escape
    ended_within $PID 10 || fail "Esc did not end the saver"
    no_temp_left
}

# Xvfb without a window manager; Wine's services are started before the
# cases so that they do not hold this script's output open.
timeout 180 wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot"; exit 1; }
timeout 30 wineserver -w
timeout 10 wineserver -p 2>/dev/null
timeout 60 wine cmd /c exit >/dev/null 2>&1

for CASE in $CASES; do
    "case_${CASE//-/_}"
    rc=$?
    # A case that stops early without saying why has failed all the same.
    if [[ " ${FAILED[*]} " =~ " $CASE " ]]; then
        :
    elif [ $rc = 0 ]; then
        echo "ok: $CASE"
    else
        fail "the case stopped with status $rc"
    fi
    # A saver a failed case left running goes before the next case.
    [ -n "${PID:-}" ] && alive "$PID" && { kill "$PID"; ended_within "$PID" 10; }
    PID=
done
[ ${#FAILED[@]} = 0 ] || { echo "failed: ${FAILED[*]}"; exit 1; }
echo "all Wine cases passed"
