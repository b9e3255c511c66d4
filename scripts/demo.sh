#!/usr/bin/env bash
# Installs what is needed, builds, creates the demo school in ./demo-school when it is missing,
# and starts Zorvand in it. Log in as "admin" with the password "zorvand-demo".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ ! -f demo-school/DB/velmora.db ]; then
  build/src/zorvand-admin demo --home demo-school
fi
exec build/src/zorvand --home demo-school "$@"
