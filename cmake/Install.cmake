# Installation and the Debian package.
#   cmake --install build --prefix P   -> P/bin/offset-survey, P/bin/offset-survey-batch and
#                                          their pages in P/share/man/man1/
#   cpack -G DEB (in the build folder)  -> offset-survey_<version>_<arch>.deb, installing them
#                                          under /usr
include(GNUInstallDirs)

install(TARGETS offset-survey RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/offset-survey.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET offset-survey-batch)
  install(TARGETS offset-survey-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/offset-survey-batch.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET offset-survey-gis)
  install(TARGETS offset-survey-gis LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/offset-survey)
endif()

set(OFFSET_SURVEY_MAINTAINER "offset-survey maintainers <maintainers@offset-survey.invalid>"
    CACHE STRING "Maintainer field of the Debian package: a name and an address in angle brackets")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME offset-survey)
set(CPACK_PACKAGE_VENDOR offset-survey)
set(CPACK_PACKAGE_CONTACT "${OFFSET_SURVEY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coordinates of points surveyed by the offset method")
# The package carries the two programs and their manual pages, stripped of the debug
# information the build keeps.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OFFSET_SURVEY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the first line; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Console programs for land surveyors. For points measured by the offset
method from a base line AB (the chainage along AB, the offset square to it,
and the side of AB) they write the plane coordinates X (northing) and
Y (easting) in metres with two decimals. The measured length of AB, not the
length that follows from the coordinates of A and B, scales the measured
distances.

offset-survey asks its questions on standard output and reads one answer per
line from standard input, so a script can drive it as well as a person.

offset-survey-batch computes a whole field book in one run: CSV with a header
row in, the same CSV with the computed columns out, forward (chainage, offset
and side to X and Y) or inverse for staking out (X and Y to chainage, offset
and side), with the same arithmetic and digits as the dialogue.")
# The shared libraries the programs link against decide the dependencies, as dpkg-shlibdeps
# (package dpkg-dev) finds them: the dialogue is static in a plain build and needs none;
# offset-survey-batch links the C and C++ runtimes dynamically (CLI11, which parses its
# options, is header-only and no dependency); a sanitized build adds the sanitizer runtimes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
