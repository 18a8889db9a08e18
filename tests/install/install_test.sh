#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: exactly the program and its manual page arrive,
# and the installed program computes a worked example.
#   install_test.sh BUILD_DIR MANUAL_PAGE
set -uo pipefail
build=$1 manual=$2
. "$(dirname "$0")/common.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"

installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/offset-survey ./share/man/man1/offset-survey.1 " ] ||
  fail "installed files are: $installed"
[ -x "$prefix/bin/offset-survey" ] || fail "bin/offset-survey is not executable"
cmp -s "$manual" "$prefix/share/man/man1/offset-survey.1" || fail "the installed manual page differs from $manual"

check_worked_example "$prefix/bin/offset-survey"
check_refused_answer "$prefix/bin/offset-survey"
echo "PASS: cmake --install puts bin/offset-survey and share/man/man1/offset-survey.1 under the prefix"
