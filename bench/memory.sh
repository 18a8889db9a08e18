#!/usr/bin/env bash
# Peak memory on huge input: the program must handle input of any size in bounded memory
# and never wait on input that has ended. Each input is about 1 GiB, streamed from a
# generator into the program's standard input (nothing is stored), with the program under
# /usr/bin/time -v; standard output goes to a file and is checked afterwards.
#   bash bench/memory.sh                 builds the program in build-bench-memory first
#   PROGRAM=build/offset-survey bash bench/memory.sh      measures that binary instead
#   SIZE_MIB=64 bash bench/memory.sh     smaller inputs, for a quick look
# Prints, per input: the bytes the program took from its pipe (counted by dd on the way
# in, so up to one pipe buffer more than it read), its peak resident set size, the wall
# time and the exit status. The target is a peak below 4 MiB for every input.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size_mib=${SIZE_MIB:-1024}
target_kib=4096

if [[ ! -x /usr/bin/time ]]; then
  echo "installing GNU time (/usr/bin/time)" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
fi

if [[ -n ${PROGRAM:-} ]]; then
  program=$(realpath "$PROGRAM")
else
  build=$root/build-bench-memory
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOFFSET_SURVEY_TESTS=OFF \
    -DOFFSET_SURVEY_SANITIZE=OFF >"$root/build-bench-memory.log" 2>&1 &&
    cmake --build "$build" -j2 >>"$root/build-bench-memory.log" 2>&1 ||
    { cat "$root/build-bench-memory.log" >&2; exit 1; }
  rm -f "$root/build-bench-memory.log"
  program=$build/offset-survey
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/offset-survey-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

bytes=$((size_mib * 1024 * 1024))
half=$((bytes / 2))

# `bytes` bytes of one repeated byte, given as a tr escape ('\040' is a space).
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# The worked example: A (1000, 2000), B (1300, 2400), AB measured 500, one point at
# chainage 100 and offset 20 on the left: X 1076.00, Y 2068.00.
gen_blank_lines() {
  # Blank lines (spaces, tabs, CRs, vertical tabs, form feeds) and empty lines before xA.
  yes $' \t \r\n\n\v\f \r' | head -c "$bytes" || true
  printf '\n1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n'
}
gen_long_line() {
  # One line of 1 GiB after the first number, all of it discarded.
  printf '1000 '
  repeat x "$bytes"
  printf '\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n'
}
gen_side_answer() {
  # A side answer of 1 GiB: blanks, then LEFT, then blanks; it selects left.
  printf '1000\n2000\n1300\n2400\n500\n1\n100\n20\n'
  repeat '\040' "$half"
  printf 'LEFT'
  repeat '\t' "$half"
  printf '\n\n'
}
gen_noise() {
  # Byte 26 and NUL at random, half and half. The first byte 26 is an end mark: every
  # answer from there on is 0 (or empty), so the program ends without reading the rest.
  head -c "$bytes" /dev/urandom | tr '\000-\377' '[\000*128][\032*128]'
}

worked_example_result=$'X= 1076.00m\r\nY= 2068.00m\r\n'
closing=$'*Press Enter to exit*\r\n'

# name|generator|what standard output must hold besides the closing line
inputs=(
  "blank and empty lines before an answer|gen_blank_lines|$worked_example_result"
  "a long line after a number|gen_long_line|$worked_example_result"
  "a long side answer|gen_side_answer|$worked_example_result"
  "byte 26 and NUL noise|gen_noise|"
)

printf 'offset-survey peak memory, inputs of %d MiB, %s\n' "$size_mib" "$(date -u +%Y-%m-%d)"
printf 'program: %s\n\n' "$program"
printf '%-40s %12s %15s %12s %5s\n' "input" "taken (MiB)" "peak RSS (KiB)" "elapsed (s)" "exit"
failed=0
worst=0
for entry in "${inputs[@]}"; do
  IFS='|' read -r name generator must_hold <<<"$entry"
  # Not pipefail: the generator and dd stop on a broken pipe once the program has ended.
  set +o pipefail
  # dd ignores SIGPIPE so that it still reports its count when the program stops reading.
  "$generator" 2>/dev/null | (trap '' PIPE && exec dd bs=64K) 2>"$work/dd" |
    /usr/bin/time -v -o "$work/time" "$program" >"$work/out" 2>"$work/err" || true
  set -o pipefail
  taken=$(sed -n 's/^\([0-9]*\) bytes.*copied.*/\1/p' "$work/dd" | tail -n 1)
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
  status=$(sed -n 's/.*Exit status: //p' "$work/time")
  seconds=$(awk -v t="$wall" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; printf "%.2f", s }')
  verdict=ok
  out=$(cat "$work/out"; printf .)
  out=${out%.}
  if [[ $status != 0 || -s $work/err || $out != *"$must_hold"* || $out != *"$closing" ]]; then
    verdict="WRONG OUTPUT"
    failed=1
  fi
  ((peak > worst)) && worst=$peak
  printf '%-40s %12.2f %15d %12s %5s  %s\n' "$name" "$(awk -v b="${taken:-0}" 'BEGIN { print b / 1048576 }')" \
    "$peak" "$seconds" "$status" "$verdict"
done
echo
if ((worst < target_kib)); then
  echo "largest peak: $worst KiB, under the target of $target_kib KiB"
else
  echo "largest peak: $worst KiB, OVER the target of $target_kib KiB"
fi
exit $failed
