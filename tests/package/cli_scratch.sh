# Sourced by the command-line scripts: strict mode, a scratch folder that is
# the current folder and goes when the script ends, and fail.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
