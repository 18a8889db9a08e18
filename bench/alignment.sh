#!/usr/bin/env bash
# The field-book program along a long alignment against the same rows along one straight
# base line: how much the alignment costs a row, forward and inverse.
#   The alignment: ELEMENTS elements (default 10000) of LandXML, in groups of a line, a
#   clothoid into an arc, the arc and a clothoid out of it (bench/make_alignment.py), on a
#   national grid. The base line: a straight line as long, from the same start.
#   The books: ROWS rows (default 1000000) of point,chainage,offset,side, the chainages
#   increasing along the line as a field book runs, offsets up to 40 m; the inverse books
#   are the forward results' x and y. All from the page cache, output to /dev/null; each of
#   the four runs RUNS times (default 5), taking turns; the best of each and the ratios.
#   Targets: forward along the alignment at most 1.5 times, inverse at most 3 times the time
#   along the base line; peak memory (/usr/bin/time -f %M) under 8 MiB plus the alignment
#   file's size. The inverse of the forward results must give the book's chainages and
#   offsets back (within 0.01), so that a fast wrong answer does not count.
#   bash bench/alignment.sh      ELEMENTS, ROWS, RUNS, BUILD_DIR, KEEP_WORK
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

elements=${ELEMENTS:-10000}
rows=${ROWS:-1000000}
runs=${RUNS:-5}
build=${BUILD_DIR:-$root/build-bench-batch}
target_kib=8192

for tool in mawk python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "alignment.sh needs $tool" >&2; exit 1; }
done
machine=$(machine_line)
build_program "$build"
program=$build/offset-survey-batch
make_work_dir memory

length=$(python3 "$root/bench/make_alignment.py" "$elements" 1 "$work/road.xml")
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

# The inverse books, and the check that the inverse gives the book back.
forward_road "$work/road-out.csv"
forward_base "$work/base-out.csv"
mawk -F, '{ print $1 "," $5 "," $6 }' "$work/road-out.csv" >"$work/road-xy.csv"
mawk -F, '{ print $1 "," $5 "," $6 }' "$work/base-out.csv" >"$work/base-xy.csv"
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
rm -f "$work/road-out.csv" "$work/base-out.csv" "$work/road-back.csv"

# Every other round in the reverse order: a virtual machine's speed can come and go in
# phases of a second or so, and one fixed order can put the same run in the slow phase
# every time.
declare -A best
order=(forward_road forward_base inverse_road inverse_base)
for ((i = 0; i < runs; i++)); do
  if ((i % 2 == 0)); then turns=("${order[@]}"); else turns=(inverse_base inverse_road forward_base forward_road); fi
  for run in "${turns[@]}"; do
    time_it "$run" /dev/null
    if [[ -z ${best[$run]:-} ]] || ((elapsed_us < best[$run])); then best[$run]=$elapsed_us; fi
  done
done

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
echo
echo "peak RSS along the base line: $peak_base KiB"
limit=$((target_kib + road_bytes / 1024))
((peak_forward < limit && peak_inverse < limit)) || verdict=missed
echo "target: ratios as above, peak below $limit KiB (8 MiB and the file): $verdict"

