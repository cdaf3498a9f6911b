#!/bin/bash
# clang-tidy over the portable libraries (src/gfx, src/project, src/package,
# src/engine, and the files directly in src/template and src/media), with the
# checks of .clang-tidy and the compile database of a configured build.
#
#   scripts/tidy.sh [BUILD_DIR] [FILE...]
#
# BUILD_DIR defaults to build (run `make build` first). Without FILEs every
# portable source is checked. Prints each finding, then a count per check;
# exits 1 when there is any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json (run make build)" >&2; exit 2; }
tidy=$(command -v clang-tidy-14 || command -v clang-tidy) || { echo "tidy: clang-tidy is not installed" >&2; exit 2; }

if [ $# -gt 0 ]; then
    files=("$@")
else
    # Only the files directly in each folder: qt/ and win32/ are platform code.
    mapfile -t files < <(git ls-files 'src/gfx/*.cpp' 'src/project/*.cpp' 'src/package/*.cpp' \
        'src/engine/*.cpp' 'src/template/*.cpp' 'src/media/*.cpp' | grep -Ev '^src/[^/]+/[^/]+/')
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The database holds GCC's flags; clang does not know some of its warnings.
printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null >>"$out" || true

# One finding per "file:line:col: warning: ... [check]" line; the same header
# finding reached from several sources counts once.
findings=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): .*\[[a-z0-9.,-]+\]$' "$out" | sort -u || true)
if [ -z "$findings" ]; then
    echo "tidy: ${#files[@]} files, no findings"
    exit 0
fi
cat "$out"
echo
echo "tidy: findings by check (${#files[@]} files)"
sed -E 's/.*\[([a-z0-9.,-]+)\]$/\1/' <<<"$findings" | sort | uniq -c | sort -rn
exit 1
