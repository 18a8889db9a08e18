# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run).
#   root                                   the project's top directory
#   build_program DIR [cmake options...]   configures and builds the program in DIR
#   make_work_dir memory|disk              a temporary directory $work, removed at the end
#                                          (kept, and named, when KEEP_WORK is set)
#   time_it COMMAND...                     runs COMMAND, sets elapsed_us to its wall time

if [[ -z ${EPOCHREALTIME:-} ]]; then
  echo "the benchmark scripts need bash 5 or later" >&2
  exit 1
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_program() {
  local dir=$1
  shift
  # The build type the README's commands ship: -O2 with debug information.
  mkdir -p "$dir"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOFFSET_SURVEY_TESTS=OFF \
    -DOFFSET_SURVEY_SANITIZE=OFF "$@" >"$dir/bench-configure.log" 2>&1 ||
    { cat "$dir/bench-configure.log" >&2; return 1; }
  cmake --build "$dir" -j2 >"$dir/bench-build.log" 2>&1 || { cat "$dir/bench-build.log" >&2; return 1; }
}

make_work_dir() {
  local base=${TMPDIR:-/tmp}
  # In memory if asked and possible, so that a run's output file costs no disk writes.
  if [[ ${1:-} == memory && -d /dev/shm && -w /dev/shm ]]; then base=/dev/shm; fi
  work=$(mktemp -d "$base/offset-survey-bench.XXXXXX")
  if [[ -n ${KEEP_WORK:-} ]]; then echo "keeping $work" >&2; else trap 'rm -rf "$work"' EXIT; fi
  trap 'exit 130' INT TERM
}

# Bash's own clock (bash 5), so that timing starts no process of its own.
time_it() {
  local start=${EPOCHREALTIME//[!0-9]/}
  "$@"
  local end=${EPOCHREALTIME//[!0-9]/}
  # shellcheck disable=SC2034  # read by the scripts that source this file
  elapsed_us=$((end - start))
}

# What else the machine was doing: benchmark figures on a loaded machine read low.
machine_line() {
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at start"
}
