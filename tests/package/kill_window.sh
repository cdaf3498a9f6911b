#!/usr/bin/env bash
# A build or a project save killed between naming its finished file and
# renaming it over the target leaves that name behind; the next save of the
# target removes it. A build never follows a link that another user planted
# in a shared sticky folder, not even with --force.
# Usage: kill_window.sh QUORVEL KILL_AT_RENAME_LIBRARY
set -uo pipefail
quorvel=$1 shim=$2
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

head -c 100000 /dev/urandom > Template.res
head -c 300000 /dev/urandom > p1.jpg
printf '[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=1\r\n\r\n[Settings]\r\nIsUsePreview=0\r\nIsUseSplash=0\r\n\r\n[Pic1]\r\nMediaStyle=0\r\nPicFileName=p1.jpg\r\n\r\n' > p.qvp
mkdir out
printf 'old' > out/saver.scr
printf 'old' > out/p.qvp

# AddressSanitizer refuses to start when a library is preloaded before its
# runtime; the shim is not instrumented and only wraps rename.
killed_at_rename() {
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 LD_PRELOAD=$shim "$quorvel" "$@"
}

# The build: killed in the window, then built again.
killed_at_rename build p.qvp -o out/saver.scr --template Template.res --force >/dev/null 2>&1
[ $? = 137 ] || fail "the build was not killed at its rename"
[ "$(cat out/saver.scr)" = old ] || fail "the killed build changed the output"
ls -A out | grep -q '^\.saver\.scr\..*\.tmp$' || fail "the kill left no staged file (nothing to sweep): $(ls -A out)"
"$quorvel" build p.qvp -o out/saver.scr --template Template.res --force >/dev/null || fail "the build after the kill"
[ "$(ls -A out | sort | tr '\n' ' ')" = "p.qvp saver.scr " ] || fail "left beside the output: $(ls -A out)"

# The project save, the same way.
killed_at_rename project resave p.qvp out/p.qvp >/dev/null 2>&1
[ $? = 137 ] || fail "the save was not killed at its rename"
"$quorvel" project resave p.qvp out/p.qvp >/dev/null 2>&1 || fail "the save after the kill"
[ "$(ls -A out | sort | tr '\n' ' ')" = "p.qvp saver.scr " ] || fail "left beside the project: $(ls -A out)"

# A staged name of a save still under way (its process lives) is not ours
# to remove.
sleep 30 & live=$!
touch "out/.saver.scr.$live.12345.tmp"
"$quorvel" build p.qvp -o out/saver.scr --template Template.res --force >/dev/null || fail "build beside a live save"
kill $live
[ -e "out/.saver.scr.$live.12345.tmp" ] || fail "the staged file of a live process was removed"

# A link planted by another user in a sticky folder open to everyone.
if [ "$(id -u)" = 0 ]; then
    mkdir -m 1777 shared
    printf 'precious' > victim
    setpriv --reuid=65534 --regid=65534 --clear-groups ln -s "$work/victim" shared/saver.scr || fail "cannot plant the link"
    if "$quorvel" build p.qvp -o shared/saver.scr --template Template.res --force >/dev/null 2>err.txt; then
        fail "the build followed another user's link"
    fi
    [ "$(cat victim)" = precious ] || fail "the link's target was overwritten"
    [ -L shared/saver.scr ] || fail "the planted link was replaced"
    grep -q "another user" err.txt || fail "no reason given: $(cat err.txt)"
    # This user's own link there is followed as before.
    rm shared/saver.scr
    ln -s "$work/mine.scr" shared/saver.scr
    "$quorvel" build p.qvp -o shared/saver.scr --template Template.res --force >/dev/null || fail "own link refused"
    [ -s mine.scr ] || fail "own link not written through"
else
    echo "the planted link needs root to make another user's link: not checked"
fi
echo "ok: killed saves are swept, planted links refused"
