#!/usr/bin/env bash
# The field book's results as a GeoPackage: the program writing it itself, against what a
# user does without it, the CSV written and converted by GDAL's ogr2ogr.
#   The book: ROWS rows (default 1000000) of point,chainage,offset,side on one base line of
#   a national grid (EPSG:25832), from the page cache; the files go to TMPDIR (disk), as a
#   user's would.
#   Each RUNS times (default 3), taking turns: the program with --output plan.gpkg; the
#   program writing CSV, then ogr2ogr -f GPKG of that CSV with the columns as the point's
#   easting and northing. The best time of each, the ratio (target: at most 1), the peak
#   memory of the GeoPackage run, and the CSV run's own time. Both files must hold the same
#   number of points, with the same first point (within the CSV's rounding), so that a fast wrong file does not count.
#   bash bench/gis.sh            ROWS, RUNS, BUILD_DIR, KEEP_WORK
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

rows=${ROWS:-1000000}
runs=${RUNS:-3}
build=${BUILD_DIR:-$root/build-bench-batch}

for tool in mawk ogr2ogr ogrinfo /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "gis.sh needs $tool (gdal-bin, mawk, time)" >&2; exit 1; }
done
machine=$(machine_line)
build_program "$build"
program=$build/offset-survey-batch
make_work_dir disk

base=5412345.678,543210.123,5412645.678,543610.123,500.02
{
  echo "point,chainage,offset,side"
  mawk -v count="$rows" 'BEGIN {
    for (i = 1; i <= count; i++) {
      printf "%d,%d.%02d,%d.%02d,%s\n", i, (i * 7919) % 600, (i * 13) % 100,
        (i * 104729) % 40, (i * 31) % 100, i % 2 ? "left" : "right"
    }
  }'
} >"$work/book.csv"

run_gpkg() {
  rm -f "$work/plan.gpkg"
  "$program" "--base=$base" "$work/book.csv" --output "$work/plan.gpkg" --crs EPSG:25832
}
run_csv() { "$program" "--base=$base" "$work/book.csv" --output "$work/plan.csv"; }
run_csv_and_ogr2ogr() {
  rm -f "$work/converted.gpkg"
  run_csv
  ogr2ogr -f GPKG "$work/converted.gpkg" "$work/plan.csv" -nln points -a_srs EPSG:25832 \
    -oo X_POSSIBLE_NAMES=y -oo Y_POSSIBLE_NAMES=x -oo AUTODETECT_TYPE=YES
}

# The count of points and the first point of a file, as ogrinfo shows them.
summary() {
  ogrinfo -so "$1" points | grep 'Feature Count'
  ogrinfo -q "$1" points -fid 1 | grep -m1 POINT | tr -d '()'
}
run_gpkg
run_csv_and_ogr2ogr
# The same count; the same first point within the CSV's rounding (the program's geometry
# has every digit, the CSV two decimals).
if ! paste <(summary "$work/plan.gpkg") <(summary "$work/converted.gpkg") | mawk '
  NR == 1 { if ($3 != $6) exit 1; next }
  { d = $2 - $5; e = $3 - $6; if (d * d + e * e > 0.0001) exit 1 }'
then
  echo "gis.sh: the two GeoPackages differ:" >&2
  summary "$work/plan.gpkg" >&2
  summary "$work/converted.gpkg" >&2
  exit 1
fi

best_gpkg=0
best_rival=0
best_csv=0
for ((i = 0; i < runs; i++)); do
  time_it run_gpkg
  ((best_gpkg == 0 || elapsed_us < best_gpkg)) && best_gpkg=$elapsed_us
  time_it run_csv_and_ogr2ogr
  ((best_rival == 0 || elapsed_us < best_rival)) && best_rival=$elapsed_us
  time_it run_csv
  ((best_csv == 0 || elapsed_us < best_csv)) && best_csv=$elapsed_us
done
peak_kib=$(/usr/bin/time -f %M bash -c "$(declare -f run_gpkg); program=$program base=$base work=$work run_gpkg" 2>&1 >/dev/null | tail -1)

seconds() { mawk -v us="$1" 'BEGIN { printf "%.2f s", us / 1e6 }'; }
echo "A field book of $rows rows on one base line, written to a GeoPackage on disk," \
  "best of $runs runs each ($(date +%F))"
echo "$machine"
echo
echo "  --output plan.gpkg:              $(seconds "$best_gpkg"), peak $peak_kib KiB"
echo "  CSV, then ogr2ogr -f GPKG:       $(seconds "$best_rival")"
echo "  the CSV alone:                   $(seconds "$best_csv")"
mawk -v a="$best_gpkg" -v b="$best_rival" 'BEGIN {
  printf "  ratio (GeoPackage / CSV and ogr2ogr): %.2f, target at most 1: %s\n", a / b,
    a <= b ? "met" : "MISSED"
}'
