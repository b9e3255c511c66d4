#!/usr/bin/env bash
# Builds the core libraries and their test programs with AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/, or $ZV_ASAN_DIR) and runs them. Any report of either
# fails the run. Run it before submitting changes to the data layer, the file formats or any
# parser. With test names (base, formats, data, calendar, ...) only those programs are built and
# run; network-mode cases run when ZV_TEST_PG is set, as in scripts/test.sh.
#   scripts/sanitize.sh [name ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZV_ASAN_DIR:-build-asan}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVAND_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    names=(base formats data calendar users reports sessions accounting students staff backup theory tools cli)
fi
targets=()
for n in "${names[@]}"; do targets+=("test_$n"); done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
# Leaks are not judged: Qt keeps its global objects until the process ends.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
failed=()
for n in "${names[@]}"; do
    echo "sanitize: test_$n"
    "$build/tests/test_$n" --gtest_brief=1 || failed+=("test_$n")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "sanitize: failed or reported: ${failed[*]}" >&2
    exit 1
fi
echo "sanitize: every program ran clean under AddressSanitizer and UndefinedBehaviorSanitizer"
