#!/bin/sh
# Opens the demo school in the user's home folder, making it on first use.
set -e
school="${ZORVAND_DEMO_HOME:-$HOME/zorvand-demo}"
bindir="$(dirname "$(readlink -f "$0")")"
if [ ! -f "$school/DB/velmora.db" ]; then
  "$bindir/zorvand-admin" demo --home "$school"
fi
exec "$bindir/zorvand" --home "$school" "$@"
