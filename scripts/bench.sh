#!/usr/bin/env bash
# Builds the benchmarks (Release, ./build-bench) and runs them on generated schools.
#
#   scripts/bench.sh [--json] [benchmark flags...]
#
# --json also writes the results to bench/results/latest.json. Other arguments go to
# zorvand-bench, e.g. --benchmark_filter=TimeSheet. Environment: ZV_BENCH_SCHOOLS (small,large),
# ZV_BENCH_DIR (keep the generated schools there between runs), ZV_BENCH_PG (a PostgreSQL server's
# connect string, e.g. from scripts/pg-test-server.sh: the schools are loaded there too and the
# server benchmarks run), ZV_BENCH_EXPLAIN (print query plans), ZV_BENCH_JOBS (build jobs, 2 by
# default), ZV_BENCH_BUILD (build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZV_BENCH_BUILD:-build-bench}
jobs=${ZV_BENCH_JOBS:-2}

json=0
args=()
for a in "$@"; do
  if [[ $a == --json ]]; then json=1; else args+=("$a"); fi
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAND_BENCH=ON -DZORVAND_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target zorvand-bench zorvand-gen-school

extra=(--benchmark_min_time=0.2)
if ((json)); then
  mkdir -p bench/results
  extra+=(--benchmark_out=bench/results/latest.json --benchmark_out_format=json)
fi
"$build/bench/zorvand-bench" "${extra[@]}" "${args[@]}"
if ((json)); then
  echo "results written to bench/results/latest.json" >&2
fi
