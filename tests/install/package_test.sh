#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package of the program and its manual page; unpacked, the
# program computes a worked example. The package is made in a private folder, not in the
# build folder. Like `cpack` typed in the build folder, it first runs the build's
# preinstall target: nothing to do in a built tree, a build in a stale one.
#   package_test.sh BUILD_DIR MANUAL_PAGE
set -uo pipefail
build=$1 manual=$2
. "$(dirname "$0")/common.sh"
require cpack cmake
require dpkg-deb dpkg
require dpkg-shlibdeps dpkg-dev
require file file
require readelf binutils

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
shopt -s nullglob
packages=("$work"/package/*.deb)
[ ${#packages[@]} -eq 1 ] || fail "cpack made ${#packages[@]} .deb files: $(ls "$work/package")"
deb=${packages[0]}
[ "$(basename "$deb")" = "offset-survey_$(dpkg-deb -f "$deb" Version)_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = offset-survey ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"

contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
grep -qE '^-rwxr-xr-x .* \./usr/bin/offset-survey$' <<<"$contents" ||
  fail "the package has no executable usr/bin/offset-survey: $contents"
grep -qE '^-rw-r--r-- .* \./usr/share/man/man1/offset-survey\.1$' <<<"$contents" ||
  fail "the package has no usr/share/man/man1/offset-survey.1: $contents"

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
program="$root/usr/bin/offset-survey"
cmp -s "$manual" "$root/usr/share/man/man1/offset-survey.1" || fail "the packaged manual page differs from $manual"

# A program linked against shared libraries depends on their packages (libc6 at least); a
# static one on nothing.
if readelf -d "$program" | grep -q '(NEEDED)'; then
  [[ "$(field Depends)" == *libc6* ]] || fail "a dynamically linked program, but Depends: $(field Depends)"
else
  [ -z "$(field Depends)" ] || fail "a static program, but Depends: $(field Depends)"
fi

check_worked_example "$program"
check_refused_answer "$program"
echo "PASS: cpack -G DEB makes $(basename "$deb"), which installs a working program and its manual page"
