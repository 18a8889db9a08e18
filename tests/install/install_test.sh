#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: exactly the two programs and their manual pages
# arrive, and each installed program computes a worked example.
#   install_test.sh BUILD_DIR MANUAL_PAGE BATCH_MANUAL_PAGE
set -uo pipefail
build=$1 manual=$2 batch_manual=$3
. "$(dirname "$0")/common.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"

installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
expected="./bin/offset-survey ./bin/offset-survey-batch ./share/man/man1/offset-survey-batch.1"
expected+=" ./share/man/man1/offset-survey.1 "
# The GDAL module, where the build has one, beside the programs' libraries.
gis=""
[ -e "$build/offset-survey-gis.so" ] && gis=1
[ -n "$gis" ] && expected="./bin/offset-survey ./bin/offset-survey-batch ./lib/offset-survey/offset-survey-gis.so ${expected#./bin/offset-survey ./bin/offset-survey-batch }"
[ "$installed" = "$expected" ] || fail "installed files are: $installed"
[ -x "$prefix/bin/offset-survey" ] || fail "bin/offset-survey is not executable"
[ -x "$prefix/bin/offset-survey-batch" ] || fail "bin/offset-survey-batch is not executable"
cmp -s "$manual" "$prefix/share/man/man1/offset-survey.1" || fail "the installed manual page differs from $manual"
cmp -s "$batch_manual" "$prefix/share/man/man1/offset-survey-batch.1" ||
  fail "the installed manual page differs from $batch_manual"

check_worked_example "$prefix/bin/offset-survey"
check_refused_answer "$prefix/bin/offset-survey"
check_batch_example "$prefix/bin/offset-survey-batch"
[ -n "$gis" ] && check_gis_example "$prefix/bin/offset-survey-batch"
echo "PASS: cmake --install puts bin/offset-survey, bin/offset-survey-batch and their manual pages under the prefix"
