#!/bin/bash
# Checks that the tracked C++ sources are laid out as .clang-format says.
#
#   scripts/check-format.sh          lists the files clang-format would change, exits 1 if any
#   scripts/check-format.sh --fix    rewrites those files in place
#   scripts/check-format.sh [--fix] FILE...   only these files
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
# clang-format 14 is the version the style file is written for: other versions
# lay out some constructs differently and would flag lines nobody changed.
fmt=$(command -v clang-format-14) || { echo "check-format: clang-format-14 is not installed" >&2; exit 2; }

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

if [ "$fix" = 1 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 "$fmt" -i --style=file
    echo "check-format: formatted ${#files[@]} files"
    exit 0
fi

bad=$(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -n 1 sh -c '"$0" --dry-run -Werror --style=file "$1" >/dev/null 2>&1 || printf "%s\n" "$1"' "$fmt" |
    sort)
if [ -z "$bad" ]; then
    echo "check-format: ${#files[@]} files, all formatted"
    exit 0
fi
printf '%s\n' "$bad"
echo "check-format: $(wc -l <<<"$bad") of ${#files[@]} files need formatting (scripts/check-format.sh --fix)" >&2
exit 1
