#!/usr/bin/env bash
# Throughput on large input: the program against `cat FILE > /dev/null` on the same file, in
# the same run, both reading it from the page cache. Three inputs, each with 1 GiB that the
# program has to pass over:
#   blank lines  1 GiB of lines of blanks before the first answer
#   long line    a number followed by 1 GiB of other bytes on its line, which is discarded
#   side answer  "Left" followed by 1 GiB of blanks and lone CRs, which still selects left
# Each is completed to the first worked example's one-point dialogue and the program's
# results are checked, so a fast wrong answer does not count. cat and the program take
# turns, RUNS times each; the table shows the best time of each as MB/s (10^6 bytes/s).
#   bash bench/throughput.sh          SIZE_MIB=1024 RUNS=5 by default
# Needs about SIZE_MIB of free space in TMPDIR (one input at a time; removed at the end).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

size=$((${SIZE_MIB:-1024} * 1024 * 1024))
runs=${RUNS:-5}
build=${BUILD_DIR:-$root/build-bench-release}

machine=$(machine_line)
build_program "$build"
program=$build/offset-survey
make_work_dir disk  # the inputs are large; the page cache holds them all the same
free=$(df --output=avail -B1 "$work" | tail -n 1)
if ((free < size + (64 << 20))); then
  echo "throughput.sh: $work has $((free >> 20)) MiB free, the inputs need $((size >> 20)) MiB" >&2
  exit 1
fi

# A (1000, 2000), B (1300, 2400), AB measured 500, one point: chainage 100, offset 20, left.
base=$'1000\r\n2000\r\n1300\r\n2400\r\n500\r\n1\r\n'
point=$'100\r\n20\r\n'
expected=$'X= 1076.00m\r\nY= 2068.00m\r\n'

# SIZE bytes of TEXT repeated, without line ends when the second argument is "one line".
filler() {
  (
    set +o pipefail  # yes ends by SIGPIPE when head has enough
    if [[ ${2:-} == "one line" ]]; then
      yes "$1" | tr -d '\n' | head -c "$size"
    else
      yes "$1" | head -c "$size"
    fi
  )
}

# Writes the input of kind $1 to $work/input.
generate() {
  case $1 in
    blank) filler $' \t \r' && printf '%s' "$base$point"$'left\r\n\r\n' ;;
    line)
      printf '1000 '
      filler 'the rest of this line is discarded; ' "one line"
      printf '%s' $'\r\n2000\r\n1300\r\n2400\r\n500\r\n1\r\n'"$point"$'left\r\n\r\n' ;;
    side)
      printf '%s' "$base${point}Left"
      filler $' \t  \r' "one line"
      printf '\r\n\r\n' ;;
  esac >"$work/input"
}

run_cat() { cat "$work/input" >/dev/null; }

run_program() {
  if ! "$program" <"$work/input" >"$work/output"; then
    echo "throughput.sh: the program failed on the $kind input" >&2
    exit 1
  fi
}

declare -A label=(
  [blank]="blank lines before the first answer"
  [line]="a line after a number (discarded)"
  [side]="a side answer"
)

rows=()
verdict=met
for kind in blank line side; do
  generate "$kind"
  bytes=$(stat -c %s "$work/input")
  run_cat  # into the page cache, if writing it left any of it out
  best_cat=0
  best_program=0
  for ((i = 0; i < runs; i++)); do
    time_it run_cat
    ((best_cat == 0 || elapsed_us < best_cat)) && best_cat=$elapsed_us
    time_it run_program
    ((best_program == 0 || elapsed_us < best_program)) && best_program=$elapsed_us
    if [[ $(<"$work/output") != *"$expected"* ]]; then
      echo "throughput.sh: wrong results for the $kind input:" >&2
      tail -n 12 "$work/output" >&2
      exit 1
    fi
  done
  rm -f "$work/input"
  row=$(awk -v b="$bytes" -v c="$best_cat" -v p="$best_program" -v l="${label[$kind]}" 'BEGIN {
    cat = b / c; prog = b / p  # bytes per microsecond = MB/s
    printf "| %-36s | %10d | %8.0f | %12.0f | %11.2f |", l, b, cat, prog, prog / cat
    if (prog / cat < 0.5) exit 1 }') || verdict=missed
  rows+=("$row")
done

echo "Throughput on inputs of $((size >> 20)) MiB and a few bytes, from the page cache," \
  "best of $runs runs each ($(date +%F))"
echo "$machine"
echo
echo "| input                                |      bytes |  cat MB/s | program MB/s | program/cat |"
echo "|--------------------------------------|-----------:|---------:|-------------:|------------:|"
printf '%s\n' "${rows[@]}"
echo
echo "target: program/cat >= 0.50 on each input: $verdict"
