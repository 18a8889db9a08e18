#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package of the two programs and their manual pages;
# unpacked, each program computes a worked example, and the package depends on the
# libraries the programs load (the field-book program's C++ runtime), and on nothing else. The package is made in a private folder, not in the
# build folder. Like `cpack` typed in the build folder, it first runs the build's
# preinstall target: nothing to do in a built tree, a build in a stale one.
#   package_test.sh BUILD_DIR MANUAL_PAGE BATCH_MANUAL_PAGE
set -uo pipefail
build=$1 manual=$2 batch_manual=$3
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
[[ "$(field Description)" == *offset-survey-batch* ]] ||
  fail "the Description does not mention offset-survey-batch: $(field Description)"

contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
grep -qE '^-rwxr-xr-x .* \./usr/bin/offset-survey$' <<<"$contents" ||
  fail "the package has no executable usr/bin/offset-survey: $contents"
grep -qE '^-rw-r--r-- .* \./usr/share/man/man1/offset-survey\.1$' <<<"$contents" ||
  fail "the package has no usr/share/man/man1/offset-survey.1: $contents"
grep -qE '^-rwxr-xr-x .* \./usr/bin/offset-survey-batch$' <<<"$contents" ||
  fail "the package has no executable usr/bin/offset-survey-batch: $contents"
grep -qE '^-rw-r--r-- .* \./usr/share/man/man1/offset-survey-batch\.1$' <<<"$contents" ||
  fail "the package has no usr/share/man/man1/offset-survey-batch.1: $contents"

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
program="$root/usr/bin/offset-survey"
batch="$root/usr/bin/offset-survey-batch"
cmp -s "$manual" "$root/usr/share/man/man1/offset-survey.1" || fail "the packaged manual page differs from $manual"
cmp -s "$batch_manual" "$root/usr/share/man/man1/offset-survey-batch.1" ||
  fail "the packaged manual page differs from $batch_manual"

# A program linked against shared libraries depends on their packages (libc6 at least); a
# package of static programs on nothing. The field-book program is never static: its C++
# runtime must be a dependency. Its option parser is compiled in and must not be one.
depends=$(field Depends)
if readelf -d "$program" "$batch" | grep -q '(NEEDED)'; then
  [[ "$depends" == *libc6* ]] || fail "dynamically linked programs, but Depends: $depends"
else
  [ -z "$depends" ] || fail "static programs, but Depends: $depends"
fi
readelf -d "$batch" | grep -q 'NEEDED.*\[libstdc++\.so' ||
  fail "offset-survey-batch does not load the C++ runtime: $(readelf -d "$batch")"
[[ "$depends" == *libstdc++6* ]] || fail "offset-survey-batch needs libstdc++6, but Depends: $depends"
[[ "$depends" != *cli11* ]] || fail "the header-only CLI11 is no dependency, but Depends: $depends"
# The GDAL module, where the build has one: in the package, and GDAL a dependency through it.
if [ -e "$build/offset-survey-gis.so" ]; then
  grep -qE ' \./usr/lib/offset-survey/offset-survey-gis\.so$' <<<"$contents" ||
    fail "the package has no usr/lib/offset-survey/offset-survey-gis.so: $contents"
  [[ "$depends" == *libgdal* ]] || fail "the GDAL module needs libgdal, but Depends: $depends"
  check_gis_example "$batch"
fi

check_worked_example "$program"
check_refused_answer "$program"
check_batch_example "$batch"
echo "PASS: cpack -G DEB makes $(basename "$deb"), which installs the two working programs and their manual pages"
