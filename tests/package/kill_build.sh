#!/usr/bin/env bash
# A build or a project save killed at a random moment leaves the old file or
# the new one, complete, and nothing beside it; faulty media are refused with
# the reason; saves write through links and refuse special files.
# Usage: kill_build.sh QUORVEL [ROUNDS]
set -uo pipefail
quorvel=$1 rounds=${2:-30}
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

head -c 200000 /dev/urandom > Template.res
mkdir media out
for i in 1 2 3 4 5 6; do head -c 3000000 /dev/urandom > media/p$i.jpg; done
{
    printf '[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=120\r\nSndCount=0\r\n\r\n'
    printf '[Settings]\r\nIsUsePreview=0\r\nIsUseSplash=0\r\n\r\n'
    for i in $(seq 1 120); do
        printf '[Pic%d]\r\nMediaStyle=0\r\nPicFileName=media/p%d.jpg\r\nPicInterval=5\r\n\r\n' $i $(( i % 6 + 1 ))
    done
} > p.qvp

"$quorvel" build p.qvp -o new.scr --template Template.res --force >/dev/null || fail "reference build"
printf 'old' > old.bin

# Builds over an old output, killed at random moments.
for ((i = 0; i < rounds; i++)); do
    cp old.bin out/saver.scr
    "$quorvel" build p.qvp -o out/saver.scr --template Template.res --force >/dev/null 2>&1 &
    sleep "0.$(( RANDOM % 60 ))"
    kill -9 $! 2>/dev/null; wait $! 2>/dev/null
    cmp -s out/saver.scr old.bin || cmp -s out/saver.scr new.scr || fail "round $i: the output is neither old nor new"
    [ "$(ls -A out)" = saver.scr ] || fail "round $i: left beside the output: $(ls -A out)"
done

# Project saves, killed the same way.
rm -f out/saver.scr
"$quorvel" project resave p.qvp saved.qvp 2>/dev/null || fail "reference save"
for ((i = 0; i < rounds; i++)); do
    cp old.bin out/p.qvp
    "$quorvel" project resave p.qvp out/p.qvp >/dev/null 2>&1 &
    sleep "0.0$(( RANDOM % 10 ))"
    kill -9 $! 2>/dev/null; wait $! 2>/dev/null
    cmp -s out/p.qvp old.bin || cmp -s out/p.qvp saved.qvp || fail "save round $i: neither old nor new"
    [ "$(ls -A out)" = p.qvp ] || fail "save round $i: left beside the file: $(ls -A out)"
done

# A save onto a link writes through it; onto a FIFO or device it refuses.
ln -s saved-target.qvp link.qvp
"$quorvel" project resave p.qvp link.qvp 2>/dev/null || fail "save through a link"
[ -L link.qvp ] && cmp -s saved-target.qvp saved.qvp || fail "the link was replaced or its target not written"
mkfifo fifo.qvp
if timeout 10 "$quorvel" project resave p.qvp fifo.qvp 2>err.txt; then fail "saved onto a FIFO"; fi
[ -p fifo.qvp ] || fail "the FIFO was replaced"
grep -q FIFO err.txt || fail "no reason given for the FIFO: $(cat err.txt)"

# Project files that are not files, or far too large, are refused at once
# (memory is capped, so that a reader that reads without end fails here).
# A sanitizer build reserves terabytes of shadow address space at start, which
# no `ulimit -v` leaves room for; its runtime caps the resident memory instead.
sanitized=0
case "$(ldd "$quorvel" 2>/dev/null)" in *libasan.so* | *libtsan.so*) sanitized=1 ;; esac
capped() {
    if [ $sanitized = 1 ]; then
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=4000 \
        TSAN_OPTIONS=${TSAN_OPTIONS:+$TSAN_OPTIONS:}hard_rss_limit_mb=4000 "$@"
    else
        ( ulimit -v 4000000; "$@" )
    fi
}
mkfifo pipe.qvp
truncate -s 4G sparse.qvp
ln -s /dev/zero zero.qvp
for f in pipe.qvp sparse.qvp zero.qvp; do
    for cmd in summary resave; do
        args=(project "$cmd" "$f"); [ $cmd = resave ] && args+=(resaved.qvp)
        capped timeout 10 "$quorvel" "${args[@]}" >/dev/null 2>err.txt
        rc=$?
        [ $rc = 124 ] && fail "project $cmd $f did not return"
        [ $rc = 0 ] && fail "project $cmd $f succeeded"
        grep -q "FIFO\|too large\|a device" err.txt || fail "project $cmd $f: no reason given: $(cat err.txt)"
    done
done
[ -e resaved.qvp ] && fail "a project was saved from a file that is not one"

# Media that cannot be read as files are refused with the reason, never read
# for ever or stored empty.
mkfifo media/pipe.jpg
mkdir media/folder.jpg
printf '[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=5\r\n\r\n[Settings]\r\nIsUsePreview=0\r\nIsUseSplash=0\r\n\r\n[Pic1]\r\nPicFileName=media/pipe.jpg\r\n\r\n[Pic2]\r\nPicFileName=/dev/zero\r\n\r\n[Pic3]\r\nPicFileName=/proc/self/status\r\n\r\n[Pic4]\r\nPicFileName=media/folder.jpg\r\n\r\n[Pic5]\r\nPicFileName=media/p1.jpg\r\n\r\n' > bad.qvp
timeout 20 "$quorvel" build bad.qvp -o bad.scr --template Template.res --force >summary.txt 2>err.txt \
    || fail "build with faulty media: $(cat err.txt)"
grep -q '^1 media, ' summary.txt || fail "faulty media were counted: $(cat summary.txt)"
for what in pipe.jpg /dev/zero /proc/self/status folder.jpg; do
    grep -q "not stored: .*$what" err.txt || fail "no reason for $what: $(cat err.txt)"
done
echo "ok: $rounds killed builds and $rounds killed saves left old or new files only"
