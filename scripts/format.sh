#!/usr/bin/env bash
# Formats the C++ files changed since BASE (default: the last commit), and the new ones, with the
# project's .clang-format. With --check it changes nothing and lists the files that would change
# (exit 1 when any would).
#   scripts/format.sh [--check] [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    shift
fi
base=${1:-HEAD}
if ! command -v clang-format >/dev/null; then
    echo "format: clang-format is not installed (apt-get install clang-format)" >&2
    exit 2
fi
mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h';
                       git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
if [ ${#files[@]} -eq 0 ]; then
    echo "format: no changed C++ files"
    exit 0
fi
if [ $check -eq 1 ]; then
    unformatted=()
    for f in "${files[@]}"; do
        clang-format --style=file "$f" | cmp -s - "$f" || unformatted+=("$f")
    done
    if [ ${#unformatted[@]} -gt 0 ]; then
        printf 'format: not formatted: %s\n' "${unformatted[@]}"
        exit 1
    fi
    echo "format: ${#files[@]} changed files formatted"
    exit 0
fi
clang-format --style=file -i "${files[@]}"
echo "format: formatted ${#files[@]} files"
