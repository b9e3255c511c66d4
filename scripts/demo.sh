#!/usr/bin/env bash
# Installs what is needed, builds, creates the demo school in ./demo-school when it is missing,
# and starts Zorvand in it. Log in as "admin" with the password "zorvand-demo".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only what the demo runs: the programs, the templates and the help (the tests come with
# scripts/test.sh), so that the login window shows in minutes.
ZV_TARGETS="zorvand zorvand-admin zorvand_templates zorvand_help" scripts/build.sh
if [ ! -f demo-school/DB/velmora.db ]; then
  build/src/zorvand-admin demo --home demo-school
fi
exec build/src/zorvand --home demo-school "$@"
