#!/usr/bin/env bash
# The main job as far as it exists: load the bundled sample project and show
# what it holds.
set -euo pipefail
build=${1:-build}
exec "$build/bin/quorvel" project summary res/sample/sample.qvp
