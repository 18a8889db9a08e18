#!/bin/sh
# Draws the sketches the README shows, from examples/ and books made here: the README's
# road with its six points (docs/road.svg), a book of 3,000 points along it
# (docs/road-3000.svg) and an as-staked check of 50 kerb points (docs/road-staked.svg).
# After building: sh docs/make-pictures.sh [PROGRAM], the program by default the build's.
set -eu
program=$(realpath "${1:-$(dirname "$0")/../build/offset-survey-batch}")
cd "$(dirname "$0")/.."
examples=$(realpath examples)
docs=$(realpath docs)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > along.csv <<'BOOK'
point,description,chainage,offset,side
1,kerb,1050,3.5,left
2,kerb,1050,3.5,right
3,lamp post,1180,6.2,left
4,kerb,1250,3.5,right
5,manhole,1325,0,left
6,lamp post,1450,6.2,right
BOOK
"$program" --alignment "$examples/road.xml" --sketch "$docs/road.svg" along.csv > /dev/null

# Every metre from 1000 to 1499, kerbs at 3.5, verges at 6.2 and fences at 10 each side.
awk 'BEGIN {
  print "point,chainage,offset,side"
  n = split("3.5 6.2 10", offsets, " ")
  for (s = 1000; s < 1500; s++)
    for (i = 1; i <= n; i++) {
      printf "K%d%s%d,%d,%s,left\n", s, "L", i, s, offsets[i]
      printf "K%d%s%d,%d,%s,right\n", s, "R", i, s, offsets[i]
    }
}' > road-3000.csv
"$program" --alignment "$examples/road.xml" --sketch "$docs/road-3000.svg" road-3000.csv > /dev/null

# Kerbs every 20 m each side, staked a few millimetres off their design, a few of them
# centimetres off: the design points computed first, then moved as staked.
awk 'BEGIN {
  print "point,chainage,offset,side"
  for (s = 1010; s <= 1490; s += 20) {
    printf "K%dL,%d,5.5,left\n", s, s
    printf "K%dR,%d,5.5,right\n", s, s
  }
}' > design.csv
"$program" --alignment "$examples/road-profile.xml" --columns point,chainage,offset,side,x,y \
  design.csv > designed.csv
awk -F, 'NR == 1 { print "point,chainage,offset,side,x,y"; next }
{
  dx = ((NR * 37) % 11 - 5) / 1000; dy = ((NR * 53) % 13 - 6) / 1000
  if (NR % 9 == 0) { dx *= 6; dy *= 6 }
  printf "%s,%s,%s,%s,%.3f,%.3f\n", $1, $2, $3, $4, $5 + dx, $6 + dy
}' designed.csv > staked.csv
status=0
"$program" --alignment "$examples/road-profile.xml" --as-staked --stake-tolerance 0.02 \
  --sketch "$docs/road-staked.svg" staked.csv > /dev/null 2>&1 || status=$?
# Some points lie outside the tolerance on purpose: status 1.
[ "$status" -eq 1 ]
