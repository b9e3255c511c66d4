#!/usr/bin/env bash
# Refuses an #include that goes up the layer table of docs/architecture.md.
#
#   scripts/check-includes.sh [--root DIR]   check DIR/src against DIR/docs/architecture.md
#   scripts/check-includes.sh --self-test    plant an upward include in a scratch tree and make
#                                            sure the check refuses it (and accepts the rest)
#
# The table lists the folders of src/, lowest first, between the markers
# "<!-- layers -->" and "<!-- /layers -->"; the first `name` of each row is the folder. A file of
# src/F may include "G/..." when G's row is not below F's, and never a "G/ui/..." header unless the
# file itself lives in a ui/ folder. Includes without a folder are the file's own folder. A folder
# the table does not know is refused too, so a new subsystem is placed in the table first.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

self_test() {
    local scratch
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' RETURN
    mkdir -p "$scratch/docs" "$scratch/src/base" "$scratch/src/data/ui" "$scratch/src/app/ui"
    printf '<!-- layers -->\n| layer | folder |\n|---|---|\n| 0 | `base` |\n| 1 | `data` |\n| 2 | `app` |\n<!-- /layers -->\n' \
        >"$scratch/docs/architecture.md"
    printf '#include "base/a.h"\n' >"$scratch/src/data/b.cpp"
    printf '#include "data/ui/w.h"\n#include "data/b.h"\n' >"$scratch/src/app/ui/c.cpp"
    printf '#include "data/b.h"\n' >"$scratch/src/data/ui/w.cpp"
    if ! "$0" --root "$scratch" >/dev/null; then
        echo "check-includes self-test: a tree without upward includes was refused" >&2
        return 1
    fi
    local planted
    for planted in 'src/base/a.cpp:#include "data/b.h"' 'src/data/b.h:#include "data/ui/w.h"' \
                   'src/base/x.cpp:#include "nowhere/x.h"'; do
        local file=${planted%%:*} line=${planted#*:}
        printf '%s\n' "$line" >>"$scratch/$file"
        if "$0" --root "$scratch" >/dev/null 2>&1; then
            echo "check-includes self-test: the planted include ($file: $line) passed" >&2
            return 1
        fi
        sed -i '$d' "$scratch/$file"
    done
    echo "check-includes self-test: planted upward includes refused"
}

case "${1:-}" in
--self-test)
    self_test
    exit
    ;;
--root)
    root=$2
    ;;
"") ;;
*)
    echo "usage: $0 [--root DIR | --self-test]" >&2
    exit 2
    ;;
esac

table="$root/docs/architecture.md"
layers=$(awk '/<!-- layers -->/ { on = 1; next } /<!-- \/layers -->/ { on = 0 }
              on && /^\|/ { n = split($0, cell, "|"); for (i = 2; i <= n; ++i) {
                  if (match(cell[i], /`[a-z_]+`/)) { print substr(cell[i], RSTART + 1, RLENGTH - 2); break } } }' "$table")
if [ -z "$layers" ]; then
    echo "check-includes: no layer table between <!-- layers --> and <!-- /layers --> in $table" >&2
    exit 2
fi

cd "$root/src"
# file<TAB>line<TAB>included path, for every quoted include of src/.
find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sed 's#^\./##' | sort |
    xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1\t\2\t\3/' |
    awk -F'\t' -v layers="$layers" '
        BEGIN { n = split(layers, name, "\n"); for (i = 1; i <= n; ++i) rank[name[i]] = i }
        {
            file = $1; inc = $3
            if (index(inc, "/") == 0) next                      # the file'"'"'s own folder
            split(file, fp, "/"); from = (index(file, "/") ? fp[1] : "app")  # src/main.cpp: the shell
            split(inc, ip, "/"); to = ip[1]
            fromUi = (file ~ /(^|\/)ui\// || file == "main.cpp"); toUi = (inc ~ /^[a-z_]+\/ui\//)
            if (!(from in rank)) { print file ":" $2 ": folder \"" from "\" is not in the layer table"; bad = 1; next }
            if (!(to in rank)) { print file ":" $2 ": \"" inc "\": folder \"" to "\" is not in the layer table"; bad = 1; next }
            if (rank[to] > rank[from]) { print file ":" $2 ": \"" inc "\" goes up from " from " to " to; bad = 1; next }
            if (toUi && !fromUi) { print file ":" $2 ": \"" inc "\": core code includes a window"; bad = 1 }
        }
        END { exit bad }' || { echo "check-includes: upward includes found (layer table: docs/architecture.md)" >&2; exit 1; }
echo "check-includes: every include of src/ follows the layer table"
