#!/usr/bin/env bash
# The field-book program on a large book, against mawk running the same formula, and its
# peak memory on books of 1 GiB.
#   speed   a book of ROWS rows (point,chainage,offset,side) on one base line, from the
#           page cache, output to /dev/null; the program and mawk take turns, RUNS times
#           each; the best time of each and the ratio mawk/program. Both outputs are checked
#           once, row by row: the same rows, x and y within 0.01 of each other (mawk rounds
#           plain doubles with printf, the program works in extended precision, so the last
#           digit may differ), so a fast wrong answer does not count.
#   memory  peak resident set size (/usr/bin/time -f %M) on a book of 1 GiB of such rows,
#           and on a book whose chainage field alone is 1 GiB, which the program must report
#           (status 1) without holding the field. Both are written to TMPDIR one at a time
#           and removed; skipped, with a message, when less than 3 GiB is free there.
#           MEMORY=0 skips this part.
#   CALLGRIND=1 also counts instructions on a book of 100,000 rows with valgrind's callgrind
#           and lists the ten functions with the most instructions of their own (self cost).
#   bash bench/batch.sh          ROWS=1000000 RUNS=5 by default; BUILD_DIR, KEEP_WORK
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

rows=${ROWS:-1000000}
runs=${RUNS:-5}
build=${BUILD_DIR:-$root/build-bench-batch}
target_ratio=4
target_kib=8192

for tool in mawk /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "batch.sh needs $tool" >&2; exit 1; }
done
if [[ -n ${CALLGRIND:-} ]]; then
  for tool in valgrind callgrind_annotate; do
    command -v "$tool" >/dev/null || { echo "batch.sh: CALLGRIND=1 needs $tool" >&2; exit 1; }
  done
fi
machine=$(machine_line)
build_program "$build"
program=$build/offset-survey-batch
make_work_dir disk  # the 1 GiB books go to disk; the page cache holds the small one

# A base line on a national grid, measured 0.02 m longer than its coordinates say
# (1:25000, no warning).
base=5412345.678,6543210.123,5412645.678,6543610.123,500.02

# Rows of a field book, COUNT of them or, with a second argument, as many as make up that
# many bytes: chainages to the centimetre along and beyond the line, offsets to the
# centimetre up to 40 m, sides in the forms a field book has them.
generate_rows() {
  mawk -v count="$1" -v limit="${2:-0}" 'BEGIN {
    split("left,right,L,R,Left,Right,l,r", side, ",")
    for (i = 1; limit ? bytes < limit : i <= count; i++) {
      row = sprintf("%d,%d.%02d,%d.%02d,%s", i, (i * 7919) % 600, (i * 13) % 100,
        (i * 104729) % 40, (i * 31) % 100, side[i % 8 + 1])
      print row
      bytes += length(row) + 1
    }
  }'
}

# The same computation in awk: the direction factors from the measured length, the point
# to the left or the right of A->B, x and y with two decimals; the row kept as it was.
# shellcheck disable=SC2016  # awk's own $ fields
awk_script='
  BEGIN {
    FS = OFS = ","
    split(base, b, ",")
    xA = b[1]; yA = b[2]; xB = b[3]; yB = b[4]; L = b[5]
    dX = xB - xA; dY = yB - yA; cX = dX / L; cY = dY / L
  }
  NR == 1 { print $0, "x", "y"; next }
  {
    ch = $2 + 0; off = $3 + 0; side = tolower($4)
    if (side == "left" || side == "l") {
      x = (cX * ch + xA) + cY * off; y = (cY * ch + yA) - cX * off
    } else if (side == "right" || side == "r") {
      x = (cX * ch + xA) - cY * off; y = (cY * ch + yA) + cX * off
    } else {
      print FILENAME ":" NR ": side: not left, right, l or r" > "/dev/stderr"; exit 1
    }
    printf "%s,%.2f,%.2f\n", $0, x, y
  }'

run_program() { "$program" "--base=$base" "$work/book.csv" >"$1"; }
run_mawk() { mawk -v base="$base" "$awk_script" "$work/book.csv" >"$1"; }

{
  echo "point,chainage,offset,side"
  generate_rows "$rows"
} >"$work/book.csv"
book_bytes=$(stat -c %s "$work/book.csv")

# Once to files, to check that both computed the same book.
run_program "$work/program.csv"
run_mawk "$work/mawk.csv"
if ! paste -d, "$work/program.csv" "$work/mawk.csv" | mawk -F, -v rows="$rows" '
  NR == 1 { next }
  $1 != $7 || $2 != $8 || $3 != $9 || $4 != $10 { print "row " NR ": different rows"; bad++; next }
  ($5 - $11 > 0.011 || $11 - $5 > 0.011 || $6 - $12 > 0.011 || $12 - $6 > 0.011) {
    print "row " NR ": x, y " $5 ", " $6 " against mawk " $11 ", " $12; bad++ }
  bad > 10 { exit 1 }
  END { if (NR != rows + 1) { print NR - 1 " rows, not " rows; exit 1 } exit bad > 0 }' >&2
then
  echo "batch.sh: the program and mawk disagree on the book" >&2
  exit 1
fi
rm -f "$work/program.csv" "$work/mawk.csv"

best_program=0
best_mawk=0
for ((i = 0; i < runs; i++)); do
  time_it run_program /dev/null
  ((best_program == 0 || elapsed_us < best_program)) && best_program=$elapsed_us
  time_it run_mawk /dev/null
  ((best_mawk == 0 || elapsed_us < best_mawk)) && best_mawk=$elapsed_us
done

echo "A field book of $rows rows ($book_bytes bytes) on one base line, from the page cache," \
  "output to /dev/null, best of $runs runs each ($(date +%F))"
echo "$machine"
echo
echo "|                     |  best time | rows per second |      MB/s |"
echo "|---------------------|-----------:|----------------:|----------:|"
speed_verdict=met
mawk -v r="$rows" -v b="$book_bytes" -v p="$best_program" -v m="$best_mawk" \
  -v target="$target_ratio" 'BEGIN {
  printf "| %-19s | %8.3f s | %15.0f | %9.1f |\n", "offset-survey-batch", p / 1e6, r / (p / 1e6), b / p
  printf "| %-19s | %8.3f s | %15.0f | %9.1f |\n", "mawk", m / 1e6, r / (m / 1e6), b / m
  printf "\nthe program is %.1f× faster than mawk (target: at least %d×)\n", m / p, target
  exit m / p < target }' || speed_verdict=missed
echo "target: $speed_verdict"

# Peak memory on the 1 GiB books.
echo
free=$(df --output=avail -B1 "$work" | tail -n 1)
if [[ ${MEMORY:-1} == 0 ]]; then
  echo "peak memory: skipped (MEMORY=0)"
elif ((free < 3 << 30)); then
  echo "peak memory: skipped, $work has $((free >> 20)) MiB free and the books need 3 GiB"
else
  gib=$((1 << 30))
  # The 1 GiB book: rows like those of the speed book, numbered on, until it has 1 GiB.
  {
    echo "point,chainage,offset,side"
    generate_rows 0 "$gib"
  } >"$work/big.csv"
  big_bytes=$(stat -c %s "$work/big.csv")
  big_rows=$(($(wc -l <"$work/big.csv") - 1))

  # Its output only counted, not stored.
  out_lines=$(
    {
      status=0
      /usr/bin/time -f %M -o "$work/time" "$program" "--base=$base" "$work/big.csv" \
        2>"$work/err" || status=$?
      echo "$status" >"$work/status"
    } | wc -l
  )
  out_rows=$((out_lines - 1))
  status=$(<"$work/status")
  big_peak=$(tail -n 1 "$work/time")
  rm -f "$work/big.csv"
  if ((status != 0)) || [[ -s $work/err ]] || ((out_rows != big_rows)); then
    echo "batch.sh: the 1 GiB book: status $status, $out_rows of $big_rows rows out" >&2
    cat "$work/err" >&2
    exit 1
  fi

  # A chainage of 1 GiB of digits between two good rows: the row is reported and the run
  # stops there, with the first row computed.
  {
    echo "point,chainage,offset,side"
    echo "1,100,20,left"
    printf '2,'
    (set +o pipefail && yes 1 | tr -d '\n' | head -c "$gib")
    echo ",20,left"
    echo "3,100,20,right"
  } >"$work/field.csv"
  field_bytes=$(stat -c %s "$work/field.csv")
  status=0
  /usr/bin/time -f %M -o "$work/time" "$program" "--base=$base" "$work/field.csv" \
    >"$work/field-out.csv" 2>"$work/err" || status=$?
  field_peak=$(tail -n 1 "$work/time")
  rm -f "$work/field.csv"
  if ((status != 1)) || ! grep -q '^.*:3: chainage: longer than the limit of a field or a row' "$work/err" ||
    (($(wc -l <"$work/field-out.csv") != 2)); then
    echo "batch.sh: the 1 GiB field: status $status (not 1), or not reported:" >&2
    head -c 300 "$work/err" >&2
    exit 1
  fi

  echo "Peak resident memory of the program (/usr/bin/time -f %M)"
  echo
  echo "| book                                        |      bytes | peak RSS KiB |"
  echo "|---------------------------------------------|-----------:|-------------:|"
  printf '| %-43s | %10d | %12d |\n' "$big_rows rows, 1 GiB" "$big_bytes" "$big_peak" \
    "a chainage of 1 GiB, reported (status 1)" "$field_bytes" "$field_peak"
  echo
  memory_verdict=missed
  ((big_peak < target_kib && field_peak < target_kib)) && memory_verdict=met
  echo "target: peak below $target_kib KiB on each: $memory_verdict"
fi

if [[ -n ${CALLGRIND:-} ]]; then
  echo
  {
    echo "point,chainage,offset,side"
    generate_rows 100000
  } >"$work/small.csv"
  valgrind --tool=callgrind --callgrind-out-file="$work/batch.callgrind" \
    "$program" "--base=$base" "$work/small.csv" >/dev/null 2>"$work/valgrind.log"
  echo "Instructions on a book of 100,000 rows (callgrind), the ten functions with the most" \
    "of their own:"
  echo
  # The function lines follow the header "Ir  file:function" and its rule; the object file
  # in brackets and the source tree's own prefix are left out.
  callgrind_annotate "$work/batch.callgrind" 2>/dev/null |
    mawk -v root="$root/" '
      /PROGRAM TOTALS/ { print; print "" }
      /file:function/ { listing = 1; getline; next }
      listing && NF && shown < 10 {
        sub(/ \[[^]]*\]$/, ""); gsub("std::basic_string_view<char, std::char_traits<char> >", "std::string_view")
        i = index($0, root); if (i) $0 = substr($0, 1, i - 1) substr($0, i + length(root))
        print; shown++
      }'
fi
