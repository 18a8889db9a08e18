#!/usr/bin/env bash
# Micro-benchmarks with Google Benchmark (Debian package libbenchmark-dev): reading one real
# answer, one integer answer and one side answer, each with the rest of its line, and
# formatting one result, in nanoseconds each; and the sketch of a 10,000-element alignment. Prints the median of REPETITIONS runs; on a
# busy machine the CPU time is the steadier figure.
#   bash bench/micro.sh                 REPETITIONS=5 by default; other arguments go to
#                                       the benchmark program, e.g. --benchmark_filter=format
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

build=${BUILD_DIR:-$root/build-bench-micro}
if [[ ! -f /usr/include/benchmark/benchmark.h ]]; then
  echo "micro.sh needs Google Benchmark: apt-get install -y libbenchmark-dev" >&2
  exit 1
fi
machine=$(machine_line)
build_program "$build" -DOFFSET_SURVEY_BENCH=ON

echo "Micro-benchmarks, median of ${REPETITIONS:-5} repetitions ($(date +%F))"
echo "$machine"
echo
# The sketch of a 10,000-element alignment is built where the field-book program is.
for program in micro_benchmarks sketch_benchmarks; do
  [[ -x $build/bench/$program ]] || continue
  "$build/bench/$program" --benchmark_repetitions="${REPETITIONS:-5}" \
    --benchmark_report_aggregates_only=true "$@" 2>/dev/null
done |
  awk '/_median / { sub(/_median/, "", $1); printf "| %-32s | %8s %-2s | %8s %-2s |\n", $1, $2, $3, $4, $5 }
       /^Benchmark/ && !header++ { printf "| %-32s | %11s | %11s |\n|%s|%s|%s|\n", "benchmark", "wall time", "CPU time",
                      "----------------------------------", "------------:", "------------:" }'
