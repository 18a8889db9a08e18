#!/usr/bin/env bash
# The field-book program along a long alignment against the same rows along one straight
# base line: how much the alignment costs a row, forward and inverse.
#   The alignment: ELEMENTS elements (default 10000) of LandXML, in groups of a line, a
#   clothoid into an arc, the arc and a clothoid out of it (bench/make_alignment.py), on a
#   national grid. The base line: a straight line as long, from the same start.
#   The books: ROWS rows (default 1000000) of point,chainage,offset,side, the chainages
#   increasing along the line as a field book runs, offsets up to 40 m; the inverse books
#   are the forward results' x and y, and that of the alignment also shuffled (seeded), so
#   that each point's part is far from the one before's. All from the page cache, output to
#   /dev/null; each of the five runs RUNS times (default 5), taking turns; the best of each
#   and the ratios. Targets: forward along the alignment at most 1.5 times, inverse at most 3
#   times the time along the base line, in order and shuffled; peak memory (/usr/bin/time
#   -f %M) under 8 MiB plus the alignment file's size. The inverse of the forward results
#   must give the book's chainages and offsets back (within 0.01), so that a fast wrong
#   answer does not count, and the shuffled book the same rows.
#   Then heights: see below, before they are timed.
#   bash bench/alignment.sh      ELEMENTS, ROWS, RUNS, HEIGHT_ROWS, VERTICES, BUILD_DIR,
#                                KEEP_WORK
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

elements=${ELEMENTS:-10000}
rows=${ROWS:-1000000}
runs=${RUNS:-5}
height_rows=${HEIGHT_ROWS:-200000}
vertices=${VERTICES:-500}
build=${BUILD_DIR:-$root/build-bench-batch}
target_kib=8192

for tool in mawk python3 shuf /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "alignment.sh needs $tool" >&2; exit 1; }
done
machine=$(machine_line)
build_program "$build"
program=$build/offset-survey-batch
make_work_dir memory

length=$(python3 "$root/bench/make_alignment.py" "$elements" 1 "$work/road.xml" "$vertices" \
  "$work/road-profile.xml")
road_bytes=$(stat -c %s "$work/road.xml")
start_x=5412345.678
start_y=654321.123
base=$start_x,$start_y,$(mawk -v x="$start_x" -v l="$length" 'BEGIN { printf "%.3f", x + l }'),$start_y

# Chainages increasing from the start to the end (to the centimetre), offsets to the
# centimetre up to 40 m, the sides alternating.
{
  echo "point,chainage,offset,side"
  mawk -v count="$rows" -v total="$length" 'BEGIN {
    srand(1)
    for (i = 1; i <= count; i++) {
      chainage = (i - rand()) * (total - 0.01) / count
      printf "%d,%.2f,%.2f,%s\n", i, chainage, rand() * 40, i % 2 ? "left" : "right"
    }
  }'
} >"$work/book.csv"

forward_road() { "$program" "--alignment=$work/road.xml" "$work/book.csv" >"$1"; }
forward_base() { "$program" "--base=$base" "$work/book.csv" >"$1"; }
inverse_road() { "$program" --inverse "--alignment=$work/road.xml" "$work/road-xy.csv" >"$1"; }
inverse_base() { "$program" --inverse "--base=$base" "$work/base-xy.csv" >"$1"; }
# The inverse book shuffled (a seeded shuffle): a point's part is then far from the point
# before's, as in a book sorted by point number or a GIS layer of design points.
inverse_shuffled() {
  "$program" --inverse "--alignment=$work/road.xml" "$work/road-xy-shuffled.csv" >"$1"
}

# The inverse books, and the check that the inverse gives the book back.
forward_road "$work/road-out.csv"
forward_base "$work/base-out.csv"
mawk -F, '{ print $1 "," $5 "," $6 }' "$work/road-out.csv" >"$work/road-xy.csv"
mawk -F, '{ print $1 "," $5 "," $6 }' "$work/base-out.csv" >"$work/base-xy.csv"
{
  head -n 1 "$work/road-xy.csv"
  tail -n +2 "$work/road-xy.csv" | shuf --random-source=<(yes)
} >"$work/road-xy-shuffled.csv"
inverse_road "$work/road-back.csv"
if ! paste -d, "$work/book.csv" "$work/road-back.csv" | mawk -F, -v rows="$rows" '
  NR == 1 { next }
  $1 != $5 || $2 - $8 > 0.011 || $8 - $2 > 0.011 || $3 - $9 > 0.011 || $9 - $3 > 0.011 ||
  ($3 > 0.005 && $4 != $10) { print "row " NR ": " $0; bad++ }
  bad > 10 { exit 1 }
  END { if (NR != rows + 1) { print NR - 1 " rows, not " rows; exit 1 } exit bad > 0 }' >&2
then
  echo "alignment.sh: the inverse does not give the book back" >&2
  exit 1
fi
inverse_shuffled "$work/shuffled-back.csv"
if ! sort "$work/road-back.csv" | cmp -s - <(sort "$work/shuffled-back.csv"); then
  echo "alignment.sh: the inverse of the shuffled book is not that of the book in order" >&2
  exit 1
fi
rm -f "$work/road-out.csv" "$work/base-out.csv" "$work/road-back.csv" "$work/shuffled-back.csv"

# Each of the runs named, RUNS times in turn, output to /dev/null; best[NAME] the best time
# of each. Every other round in the reverse order: a virtual machine's speed can come and
# go in phases of a second or so, and one fixed order can put the same run in the slow
# phase every time.
declare -A best
best_of_rounds() {
  local order=("$@") turns i j run
  for ((i = 0; i < runs; i++)); do
    turns=()
    for ((j = 0; j < ${#order[@]}; j++)); do
      if ((i % 2 == 0)); then turns+=("${order[j]}"); else turns+=("${order[-1 - j]}"); fi
    done
    for run in "${turns[@]}"; do
      time_it "$run" /dev/null
      if [[ -z ${best[$run]:-} ]] || ((elapsed_us < best[$run])); then best[$run]=$elapsed_us; fi
    done
  done
}
best_of_rounds forward_road forward_base inverse_road inverse_base inverse_shuffled

peak() {
  /usr/bin/time -f %M -o "$work/time" "$@" >/dev/null
  tail -n 1 "$work/time"
}
peak_forward=$(peak "$program" "--alignment=$work/road.xml" "$work/book.csv")
peak_inverse=$(peak "$program" --inverse "--alignment=$work/road.xml" "$work/road-xy.csv")
peak_base=$(peak "$program" "--base=$base" "$work/book.csv")

echo "A field book of $rows rows along an alignment of $elements elements" \
  "($length m, $road_bytes bytes of LandXML) and along one straight base line as long;" \
  "from the page cache, output to /dev/null, best of $runs runs each ($(date +%F))"
echo "$machine"
echo
echo "|           | alignment | base line | ratio | target | peak RSS KiB, alignment |"
echo "|-----------|----------:|----------:|------:|-------:|------------------------:|"
verdict=met
report() {
  mawk -v name="$1" -v a="$2" -v b="$3" -v target="$4" -v kib="$5" 'BEGIN {
    printf "| %-9s | %7.3f s | %7.3f s | %5.2f | %6.1f | %23d |\n", name, a / 1e6, b / 1e6, a / b, target, kib
    exit a / b > target }' || verdict=missed
}
report forward "${best[forward_road]}" "${best[forward_base]}" 1.5 "$peak_forward"
report inverse "${best[inverse_road]}" "${best[inverse_base]}" 3 "$peak_inverse"
peak_shuffled=$(peak "$program" --inverse "--alignment=$work/road.xml" "$work/road-xy-shuffled.csv")
report "inv. shuf" "${best[inverse_shuffled]}" "${best[inverse_base]}" 3 "$peak_shuffled"
echo
echo "peak RSS along the base line: $peak_base KiB"
limit=$((target_kib + road_bytes / 1024))
((peak_forward < limit && peak_inverse < limit && peak_shuffled < limit)) || verdict=missed
echo "target: ratios as above, peak below $limit KiB (8 MiB and the file): $verdict"


# Heights: a book of HEIGHT_ROWS rows (default 200000) along the same alignment with a design
# profile of VERTICES vertices (default 500; bench/make_profile.py), against the very same
# runs along the alignment without its profile. Half the rows have a crossfall of their
# own, the others take --crossfall's (the runs without a profile are given none: the
# program refuses a crossfall with nothing to apply it to, and passes the column through).
# The rows in chainage order, and the same rows shuffled. Target: with heights at most 1.2 times the time without. Every row's height is
# checked against a computation of its own (bench/check_heights.py), and the runs without
# heights must give the same rows less the height.
crossfall=-2.5
{
  echo "point,chainage,offset,side,crossfall"
  mawk -v count="$height_rows" -v total="$length" 'BEGIN {
    srand(3)
    for (i = 1; i <= count; i++) {
      chainage = (i - rand()) * (total - 0.01) / count
      offset = rand() * 40
      fall = rand() < 0.5 ? sprintf("%.1f", rand() * 8 - 4) : ""
      printf "%d,%.2f,%.2f,%s,%s\n", i, chainage, offset, i % 2 ? "left" : "right", fall
    }
  }'
} >"$work/height-book.csv"
{
  head -n 1 "$work/height-book.csv"
  tail -n +2 "$work/height-book.csv" | mawk 'BEGIN { srand(4) } { printf "%.9f %s\n", rand(), $0 }' |
    sort -k1,1 | cut -d' ' -f2-
} >"$work/height-shuffled.csv"

heights_in_order() {
  "$program" "--alignment=$work/road-profile.xml" "--crossfall=$crossfall" "$work/height-book.csv" >"$1"
}
plain_in_order() { "$program" "--alignment=$work/road.xml" "$work/height-book.csv" >"$1"; }
heights_shuffled() {
  "$program" "--alignment=$work/road-profile.xml" "--crossfall=$crossfall" "$work/height-shuffled.csv" >"$1"
}
plain_shuffled() { "$program" "--alignment=$work/road.xml" "$work/height-shuffled.csv" >"$1"; }

checked=()
for book in in_order shuffled; do
  "heights_$book" "$work/heights-out.csv"
  "plain_$book" "$work/plain-out.csv"
  if ! found=$(python3 "$root/bench/check_heights.py" "$work/road-profile.xml" \
    "$work/heights-out.csv" "$crossfall"); then
    echo "alignment.sh: heights ${book/_/ } that a computation of their own does not give" >&2
    exit 1
  fi
  checked+=("$found")
  if ! sed 's/,[^,]*$//' "$work/heights-out.csv" | cmp -s - "$work/plain-out.csv"; then
    echo "alignment.sh: the rows ${book/_/ } with heights are not the rows without them" >&2
    exit 1
  fi
done
rm -f "$work/heights-out.csv" "$work/plain-out.csv"

machine=$(machine_line)
best_of_rounds heights_in_order plain_in_order heights_shuffled plain_shuffled
profile_bytes=$(($(stat -c %s "$work/road-profile.xml") - road_bytes))
kinds() { grep -c "<$1 " "$work/road-profile.xml" || true; }
curves="$(kinds ParaCurve) parabolas, $(kinds UnsymParaCurve) asymmetric, $(kinds CircCurve) circular"

echo
echo "A field book of $height_rows rows along the same alignment with a design profile of" \
  "$vertices vertices ($curves curves of 10 to 1000 m; $profile_bytes bytes of LandXML), half" \
  "the rows with a crossfall of their own, against the same runs along the alignment without" \
  "its profile; from the page cache, output to /dev/null, best of $runs runs each ($(date +%F))"
echo "${machine/at start/before the runs}"
echo
echo "|           | heights | without | ratio | target |"
echo "|-----------|--------:|--------:|------:|-------:|"
height_verdict=met
height_report() {
  mawk -v name="$1" -v a="$2" -v b="$3" -v target=1.2 'BEGIN {
    printf "| %-9s | %5.3f s | %5.3f s | %5.2f | %6.1f |\n", name, a / 1e6, b / 1e6, a / b, target
    exit a / b > target }' || height_verdict=missed
}
height_report "in order" "${best[heights_in_order]}" "${best[plain_in_order]}"
height_report shuffled "${best[heights_shuffled]}" "${best[plain_shuffled]}"
echo
echo "heights checked against a computation of their own: in order ${checked[0]}; shuffled ${checked[1]}"
echo "target: with heights at most 1.2 times the time without, in order and shuffled: $height_verdict"
