#!/bin/bash
# The bounded waits of wait.sh, without a display: a wait gives up when its
# time is up and not before, a watch fails as soon as what it watches stops
# holding, fractions of a second count, and an ended child's status is kept.
set -u
source "$(dirname "$0")/wait.sh"
fail() { echo "FAIL: $*"; exit 1; }
ms_since() { echo $(( ($(_qv_now) - $1) / 1000 )); }

for pair in "0:0" "2:2000000" "0.5:500000" "1.25:1250000" "0.05:50000" "3.0:3000000" "0.08:80000"; do
    [ "$(_qv_us "${pair%%:*}")" = "${pair#*:}" ] || fail "${pair%%:*} s is $(_qv_us "${pair%%:*}") us"
done

t=$(_qv_now)
wait_for 0.4 false && fail "wait_for succeeded on a command that never does"
ms=$(ms_since "$t")
[ "$ms" -ge 400 ] && [ "$ms" -lt 1500 ] || fail "wait_for 0.4 gave up after $ms ms"

flag=$(mktemp)
rm -f "$flag"
(sleep 0.3; : >"$flag") &
t=$(_qv_now)
wait_for 5 test -e "$flag" || fail "wait_for missed a file that appeared"
ms=$(ms_since "$t")
[ "$ms" -lt 2000 ] || fail "wait_for took $ms ms to see a file made after 300 ms"

t=$(_qv_now)
holds_for 5 test ! -e "$flag" && fail "holds_for held while the file existed"
[ "$(ms_since "$t")" -lt 1000 ] || fail "holds_for did not fail at once"
holds_for 0.3 test -e "$flag" || fail "holds_for failed on what held"
rm -f "$flag"

(sleep 0.2; exit 7) &
wait_ended $! 5 || fail "wait_ended missed the end of a child"
[ "$RC" = 7 ] || fail "the child's status is $RC, not 7"
sleep 30 &
slow=$!
wait_ended $slow 0.2 && fail "wait_ended saw the end of a running child"
kill $slow
echo "ok: wait.sh"
