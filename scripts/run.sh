#!/usr/bin/env bash
# The main job. With a display: the Designer, with a copy of the bundled
# sample among the known projects, ready to be changed and distributed.
# Without one: show what the sample holds, build it into a screen saver and
# say how to play it.
set -euo pipefail
build=${1:-build}
out="$build/sample.scr"

if [ -n "${DISPLAY:-}" ] && [ -x "$build/bin/quorvel-designer" ]; then
  projects="$HOME/Documents/My Screen Savers"
  sample="$projects/Quorvel sample/sample.qvp"
  if [ ! -f "$sample" ]; then
    mkdir -p "$(dirname "$sample")"
    cp res/sample/*.qvp res/sample/*.jpg res/sample/*.png res/sample/*.wav "$(dirname "$sample")/"
  fi
  echo "Starting the Designer; the sample is listed under \"Change an existing project\" ($sample)."
  unset QT_QPA_PLATFORM
  exec "$build/bin/quorvel-designer" --known-project "$sample"
fi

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
