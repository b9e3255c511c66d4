#!/usr/bin/env bash
# Configures and builds Zorvand in ./build (or $ZV_BUILD_DIR): everything, or only the targets
# named in $ZV_TARGETS (the demo builds the programs, templates and help, not the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${ZV_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for t in ${ZV_TARGETS:-}; do
  targets+=(--target "$t")
done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
