#!/usr/bin/env bash
# A whole scripted run of 255 points (standard input from a file, standard output to a
# file), against bench/baseline.c: an ordinary dynamically linked C program that computes
# nothing and only writes the same bytes in the same 128-byte writes. Compares
#   wall time     hyperfine if it is installed (Debian package hyperfine), else a loop;
#                 the target: at most 1.1 times the baseline's
#   instructions  valgrind --tool=callgrind, start-up and exit included; deterministic for
#                 a given binary and environment, so both run with the same small one;
#                 shown as information
# The results are checked against values worked out here with integer arithmetic (every
# chainage and offset makes X and Y exact to a tenth), so a fast wrong answer does not count.
#   bash bench/scripted_run.sh          RUNS=1000 by default (wall-time runs of each)
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

runs=${RUNS:-1000}
build=${BUILD_DIR:-$root/build-bench-release}

for tool in valgrind callgrind_annotate cc cmp; do
  command -v "$tool" >/dev/null || { echo "scripted_run.sh needs $tool" >&2; exit 1; }
done
machine=$(machine_line)
build_program "$build"
program=$build/offset-survey
make_work_dir memory

# The input and the expected output. A (1000, 2000), B (1300, 2400), AB measured 500, so
# the direction factors are 0.6 and 0.8 and, with chainages and offsets in halves,
# 10 X = 10000 + 6 c ± 8 o and 10 Y = 20000 + 8 c ∓ 6 o are whole numbers.
awk -v input="$work/input" -v expected="$work/expected" '
  function line(text) { printf "%s\r\n", text > expected }
  function blank(n) { while (n-- > 0) line("") }
  function tenths(t) { return sprintf("%d.%d0", int(t / 10), t % 10) }
  function answer(text) { printf "%s\r\n", text > input }
  BEGIN {
    answer(1000); answer(2000); answer(1300); answer(2400); answer(500); answer(255)
    line("Enter the X coordinate of point A: "); line("Enter the Y coordinate of point A: ")
    blank(1)
    line("Enter the X coordinate of point B: "); line("Enter the Y coordinate of point B: ")
    blank(1)
    line("Enter the measured length of the segment AB: "); blank(1)
    line("Enter the number of the point which are unknown: "); blank(2)
    for (n = 1; n <= 255; n++) {
      c2 = (n * 37) % 2000 + 1   # chainage and offset in halves of a metre
      o2 = (n * 11) % 200
      left = n % 3 != 0
      answer(c2 % 2 ? sprintf("%d.5", int(c2 / 2)) : c2 / 2)
      answer(o2 % 2 ? sprintf("%d.5", int(o2 / 2)) : o2 / 2)
      answer(left ? "left" : (n % 2 ? "right" : "Right"))
      sign = left ? 1 : -1
      x = 10000 + 3 * c2 + sign * 4 * o2   # 10 X
      y = 20000 + 4 * c2 - sign * 3 * o2   # 10 Y
      line("Enter the measured length from the starting point A to point " n "'"'"' on the straight line: ")
      blank(1)
      line("Enter the measured length from the point " n "'"'"' on the straight line to the point " n " on offset: ")
      blank(1)
      line("Specify which side of the straight line AB lies the search point " n " <left/right>: ")
      blank(2)
      line("The coordinates of the search point " n " on offset: ")
      line("X= " tenths(x) "m"); line("Y= " tenths(y) "m")
      blank(3)
    }
    answer("")
    blank(4); line("*Press Enter to exit*")
  }'

"$program" <"$work/input" >"$work/output"
if ! cmp -s "$work/output" "$work/expected"; then
  echo "scripted_run.sh: the program's output differs from the expected output:" >&2
  diff <(cat -A "$work/expected") <(cat -A "$work/output") | head -n 20 >&2
  exit 1
fi

cc -O2 -DSCRIPTED_OUTPUT="\"$work/expected\"" "$root/bench/baseline.c" -o "$work/baseline"
"$work/baseline" <"$work/input" >"$work/baseline-output"
cmp "$work/baseline-output" "$work/expected"

# Instructions of a whole run of program $1 (output to a file), or, with more arguments,
# only of what runs inside the functions they name (and what those call).
instructions() {
  local binary=$1 toggles=() name
  shift
  for name in "$@"; do toggles+=("--toggle-collect=$name"); done
  env -i PATH=/usr/bin:/bin valgrind --tool=callgrind --callgrind-out-file="$work/last.callgrind" \
    "${toggles[@]}" "$binary" <"$work/input" 2>&1 >"$work/callgrind-output" |
    awk '/Collected :/ { print $NF }'
}
program_total=$(instructions "$program")
cp "$work/last.callgrind" "$work/program.callgrind"
program_main=$(instructions "$program" main)
baseline_total=$(instructions "$work/baseline")
baseline_main=$(instructions "$work/baseline" main)

# System calls, when strace is there to count them.
syscalls() {
  if command -v strace >/dev/null; then
    strace -f -c -o "$work/strace" "$@" <"$work/input" >"$work/strace-output"
    # % time, seconds, usecs/call, calls, [errors,] total
    awk '$NF == "total" { print $4 }' "$work/strace"
  else
    echo "-"
  fi
}
program_syscalls=$(syscalls "$program")
baseline_syscalls=$(syscalls "$work/baseline")

# Wall time of one run, standard input and output redirected to files. A run takes about a
# millisecond, too short to time alone, so each timing covers a batch of runs in one shell.
batch=20
batch_of() { echo "for ((i = 0; i < $batch; i++)); do '$1' <'$work/input' >'$2'; done"; }
if command -v hyperfine >/dev/null; then
  method="hyperfine: median of $((runs / batch)) timings of $batch runs each, after warm-up"
  hyperfine --style none --shell bash --warmup 3 --runs $((runs / batch)) --export-csv "$work/times.csv" \
    --command-name program "$(batch_of "$program" "$work/output")" \
    --command-name baseline "$(batch_of "$work/baseline" "$work/baseline-output")" >/dev/null 2>&1
  # command,mean,stddev,median,user,system,min,max, in seconds
  program_time=$(awk -F, -v n=$batch '$1 == "program" { printf "%.0f", $4 * 1e6 / n }' "$work/times.csv")
  baseline_time=$(awk -F, -v n=$batch '$1 == "baseline" { printf "%.0f", $4 * 1e6 / n }' "$work/times.csv")
  time_label="median us"
else
  method="a shell loop of $runs runs each (hyperfine is not installed)"
  time_it bash -c "$(batch_of "$program" "$work/output")"  # warm-up
  time_it bash -c "for ((j = 0; j < $((runs / batch)); j++)); do $(batch_of "$program" "$work/output"); done"
  program_time=$((elapsed_us / runs))
  time_it bash -c "for ((j = 0; j < $((runs / batch)); j++)); do $(batch_of "$work/baseline" "$work/baseline-output"); done"
  baseline_time=$((elapsed_us / runs))
  time_label="mean us"
fi
echo "wall time: $method; each run forks and executes the program" >"$work/method"

echo "A scripted run of 255 points: $(stat -c %s "$work/input") bytes in, $(stat -c %s "$work/expected") bytes out ($(date +%F))"
echo "$machine"
echo
awk -v pt="$program_total" -v pm="$program_main" -v bt="$baseline_total" -v bm="$baseline_main" \
  -v ps="$program_syscalls" -v bs="$baseline_syscalls" -v pw="$program_time" -v bw="$baseline_time" \
  -v tl="$time_label" 'BEGIN {
    printf "| %-28s | %12s | %12s | %8s |\n", "", "program", "baseline", "ratio"
    printf "|------------------------------|-------------:|-------------:|---------:|\n"
    printf "| %-28s | %12d | %12d | %8.2f |\n", "instructions, whole run", pt, bt, pt / bt
    printf "| %-28s | %12d | %12d | %8.2f |\n", "  of which in main", pm, bm, bm ? pm / bm : 0
    printf "| %-28s | %12d | %12d | %8.2f |\n", "  start-up and exit", pt - pm, bt - bm, (pt - pm) / (bt - bm)
    printf "| %-28s | %12s | %12s | %8s |\n", "system calls", ps, bs, (ps + 0 && bs + 0) ? sprintf("%.2f", ps / bs) : "-"
    printf "| %-28s | %12d | %12d | %8.2f |\n", "wall time, " tl, pw, bw, pw / bw
    printf "\ntarget: wall time at most 1.10 times the baseline'"'"'s: %s (%.2f)\n", pw <= 1.1 * bw ? "met" : "missed", pw / bw
    printf "instructions: %.2f times the baseline'"'"'s (information, not a target)\n", pt / bt
  }'
cat "$work/method"
echo

# The program's instructions by part. Writing is what main spends outside the other parts:
# the output buffer, write(2) and the dialogue's own steps.
reading=$(instructions "$program" '*AnswerReader::read_word*' '*AnswerReader::read_side*' \
  '*AnswerReader::discard_line*')
converting=$(instructions "$program" '*read_real_number*' '*read_integer_number*')
computing=$(instructions "$program" '*compute_offset_point*')
formatting=$(instructions "$program" '*format_result*')
writing=$((program_main - reading - converting - computing - formatting))
echo "Where the program's instructions go:"
echo
{
  echo "$((program_total - program_main)) start-up and exit"
  echo "$reading reading answers (AnswerReader)"
  echo "$converting converting numbers (read_real_number, read_integer_number)"
  echo "$computing computing points (compute_offset_point)"
  echo "$formatting formatting results (format_result)"
  echo "$writing writing: output buffer, write(2), the dialogue's steps"
} | awk -v total="$program_total" 'BEGIN {
    printf "| %-58s | %12s | %6s |\n", "part", "instructions", "share"
    printf "|------------------------------------------------------------|-------------:|-------:|\n" }
  { n = $1; $1 = ""; sub(/^ /, ""); printf "| %-58s | %12d | %5.1f%% |\n", $0, n, 100 * n / total }'
echo
echo "Most costly functions (self cost):"
callgrind_annotate "$work/program.callgrind" |
  awk '/^ *[0-9,]+ +\([ 0-9.]+%\) / && !/PROGRAM TOTALS/ { print; if (++n == 10) exit }' |
  sed -e 's/ \[[^]]*\]$//' -e 's|/[^ ]*/src/|src/|' -e 's/std::basic_string_view<char, std::char_traits<char> >/std::string_view/g'
