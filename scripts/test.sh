#!/usr/bin/env bash
# Installs what is needed, builds, starts a private PostgreSQL server and runs every test.
# The run fails (and says why) when the server cannot start: network-mode tests are never
# skipped here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ZV_BUILD_DIR=${ZV_BUILD_DIR:-build} scripts/build.sh -DZORVAND_WERROR=ON
build=${ZV_BUILD_DIR:-build}

pgdir=$(mktemp -d /tmp/zorvand-pg.XXXXXX)
trap 'scripts/pg-test-server.sh stop "$pgdir"' EXIT
if ! connect=$(scripts/pg-test-server.sh start "$pgdir"); then
  echo "test: the PostgreSQL test server could not start; network-mode tests cannot run" >&2
  exit 1
fi
export ZV_TEST_PG="$connect" ZV_REQUIRE_PG=1 QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
