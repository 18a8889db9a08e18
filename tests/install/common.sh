# Shared by the install tests: a private work folder, failing with a reason, skipping when a
# tool is missing, and the first worked example run through each installed program.

work=$(mktemp -d "${TMPDIR:-/tmp}/offset-survey-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A developer without the tool sees the test skipped (CTest's SKIP_RETURN_CODE 77); CI, and
# a build configured with OFFSET_SURVEY_REQUIRE_TESTS (the presets), must never skip.
require() {
  local tool=$1 package=$2
  command -v "$tool" >/dev/null && return
  if [ "${CI:-}" = true ] || [ "${OFFSET_SURVEY_TESTS_MAY_SKIP:-ON}" = OFF ]; then
    fail "$tool is missing (Debian package $package)"
  fi
  echo "SKIP: $tool is missing (Debian package $package)"
  exit 77
}

# A = (1000, 2000), B = (1300, 2400), AB measured 500, one point at chainage 100, offset 20,
# on the left: X 1076.00, Y 2068.00.
check_worked_example() {
  local program=$1
  local out="$work/example.out" err="$work/example.err" status=0
  printf '1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n' | "$program" >"$out" 2>"$err" ||
    status=$?
  [ "$status" -eq 0 ] || fail "$program exited with status $status: $(cat "$err")"
  [ -s "$err" ] && fail "$program wrote to standard error: $(cat "$err")"
  grep -qxF $'X= 1076.00m\r' "$out" || fail "$program: no line \"X= 1076.00m\" CR LF in: $(cat -A "$out")"
  grep -qxF $'Y= 2068.00m\r' "$out" || fail "$program: no line \"Y= 2068.00m\" CR LF in: $(cat -A "$out")"
  [ "$(tail -c 23 "$out")" = $'*Press Enter to exit*\r' ] ||
    fail "$program: output does not end with \"*Press Enter to exit*\" CR LF: $(tail -c 40 "$out" | cat -A)"
  return 0
}

# An answer that is not a number: the report on standard error, each line ending in CR LF,
# with the program's own file name, and exit status 1.
check_refused_answer() {
  local program=$1
  local out="$work/refused.out" err="$work/refused.err" status=0
  printf '1000,5\n' | "$program" >"$out" 2>"$err" || status=$?
  [ "$status" -eq 1 ] || fail "$program: a refused answer gave exit status $status"
  # The location differs from one build to another.
  cmp -s <(sed 's/ at [0-9A-F]\{8\}\./ at LOCATION./' "$err") \
    <(printf 'Exception EInOutError in module offset-survey at LOCATION.\r\nInvalid numeric input.\r\n\r\n') ||
    fail "$program: the report for a refused answer is: $(cat -A "$err")"
}

# The same point through the field-book program, a book on standard input and CSV out, and
# a bad row: its message and exit status 1.
check_batch_example() {
  local program=$1
  local out="$work/batch.out" err="$work/batch.err" status=0
  printf 'point,chainage,offset,side\n1,100,20,left\n' |
    "$program" --base=1000,2000,1300,2400,500 >"$out" 2>"$err" || status=$?
  [ "$status" -eq 0 ] || fail "$program exited with status $status: $(cat "$err")"
  [ -s "$err" ] && fail "$program wrote to standard error: $(cat "$err")"
  cmp -s "$out" <(printf 'point,chainage,offset,side,x,y\n1,100,20,left,1076.00,2068.00\n') ||
    fail "$program: the book came out as: $(cat -A "$out")"

  status=0
  printf 'chainage,offset,side\n100,20,lfet\n' | "$program" --base=0,0,1,0 >"$out" 2>"$err" ||
    status=$?
  [ "$status" -eq 1 ] || fail "$program: a bad side gave exit status $status"
  [ "$(cat "$err")" = "<stdin>:2: side: not left, right, l or r: 'lfet'" ] ||
    fail "$program: the message for a bad side is: $(cat -A "$err")"
}

# The installed field-book program finds its GDAL module and writes a GeoPackage.
check_gis_example() {
  local program=$1
  local err="$work/gis.err" status=0
  printf 'point,chainage,offset,side\n1,100,20,left\n' |
    "$program" --base=1000,2000,1300,2400,500 --output "$work/plan.gpkg" 2>"$err" || status=$?
  [ "$status" -eq 0 ] || fail "$program --output plan.gpkg exited with status $status: $(cat "$err")"
  [ -s "$work/plan.gpkg" ] || fail "$program --output plan.gpkg wrote no file"
}
