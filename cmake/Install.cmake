# Installation and the Debian package.
#   cmake --install build --prefix P   -> P/bin/offset-survey, P/share/man/man1/offset-survey.1
#   cpack -G DEB (in the build folder)  -> offset-survey_<version>_<arch>.deb, installing both
#                                          under /usr
include(GNUInstallDirs)

install(TARGETS offset-survey RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/offset-survey.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(OFFSET_SURVEY_MAINTAINER "offset-survey maintainers <maintainers@offset-survey.invalid>"
    CACHE STRING "Maintainer field of the Debian package: a name and an address in angle brackets")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME offset-survey)
set(CPACK_PACKAGE_VENDOR offset-survey)
set(CPACK_PACKAGE_CONTACT "${OFFSET_SURVEY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coordinates of points surveyed by the offset method")
# The package carries the program and its manual, stripped of the debug information the
# build keeps.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OFFSET_SURVEY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the first line; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A console calculator for land surveyors. For points measured by the offset
method from a base line AB (the chainage along AB, the offset square to it,
and the side of AB) it writes the plane coordinates X (northing) and
Y (easting) in metres with two decimals. The measured length of AB, not the
length that follows from the coordinates of A and B, scales the measured
distances.

The program asks its questions on standard output and reads one answer per
line from standard input, so a script can drive it as well as a person.")
# The shared libraries the program links against decide the dependencies, as dpkg-shlibdeps
# (package dpkg-dev) finds them: none for the static program of a plain build, the sanitizer
# runtimes and the C and C++ libraries for a sanitized one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
