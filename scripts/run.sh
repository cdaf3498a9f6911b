#!/usr/bin/env bash
# The main job: show what the bundled sample project holds, build it into a
# screen saver, and play that saver in a window on the user's display.
set -euo pipefail
build=${1:-build}
out="$build/sample.scr"

"$build/bin/quorvel" project summary res/sample/sample.qvp
echo
"$build/bin/quorvel" build res/sample/sample.qvp -o "$out" --force
echo

if [ -z "${DISPLAY:-}" ]; then
  echo "No display here: the screen saver is at $out."
  echo "On a desktop, play it with:   $out /s     (move the mouse or press a key to end it)"
  echo "or try it headless with:      xvfb-run -a $out /s"
  exit 0
fi
echo "Playing $out full screen: move the mouse or press a key to end it."
unset QT_QPA_PLATFORM
exec "$out" /s
