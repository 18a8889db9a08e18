# What the tests need besides GoogleTest, each named with the Debian package that brings it
# (`bash .ci/install build test` installs them all, from .ci/packages). Where something is
# missing, a plain configure goes on and the tests that need it skip, saying which package
# would run them. Under OFFSET_SURVEY_REQUIRE_TESTS (the presets, CI) configuring stops
# instead, naming everything missing at once: a run of the presets must never pass with a
# part of its tests left out.
#
#   test_prerequisite_missing(WHAT PACKAGE)   records something the tests cannot find
#   find_test_tools()                         looks for every program the tests run
#   find_python_mpmath()                      looks for Python 3 with mpmath
#   report_test_prerequisites()               stops or tells, once everything was looked for

set(test_prerequisites_missing "")

macro(test_prerequisite_missing what package)
  list(APPEND test_prerequisites_missing "${what} (Debian package ${package})")
endmacro()

# The programs the tests run, as TOOL:PACKAGE. The sketch tests render the SVG to pixels and
# parse it as XML; the install tests make the Debian package (cpack tells programs by
# `file`), take it apart and read its programs' dependencies, and format and show the manual
# pages; the GIS tests read the files back with GDAL's own tools.
set(test_tools
  rsvg-convert:librsvg2-bin
  xmllint:libxml2-utils
  groff:groff-base
  man:man-db
  dpkg-deb:dpkg
  dpkg-shlibdeps:dpkg-dev
  file:file
  readelf:binutils
  ogr2ogr:gdal-bin
  ogrinfo:gdal-bin
  gdaltransform:gdal-bin)

function(find_test_tools)
  foreach(entry IN LISTS test_tools)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 tool)
    list(GET entry 1 package)
    string(MAKE_C_IDENTIFIER "OFFSET_SURVEY_TOOL_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      test_prerequisite_missing(${tool} ${package})
    endif()
  endforeach()
  set(test_prerequisites_missing "${test_prerequisites_missing}" PARENT_SCOPE)
endfunction()

# The reference computation of the alignment elements: Python 3 with mpmath. Sets
# OFFSET_SURVEY_PYTHON3 to the interpreter where it imports mpmath, and leaves it empty
# otherwise.
function(find_python_mpmath)
  find_program(OFFSET_SURVEY_TOOL_python3 python3)
  set(found "")
  if(OFFSET_SURVEY_TOOL_python3)
    execute_process(COMMAND ${OFFSET_SURVEY_TOOL_python3} -c "import mpmath"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(found ${OFFSET_SURVEY_TOOL_python3})
    endif()
  endif()
  if(NOT found)
    test_prerequisite_missing("python3 with mpmath" python3-mpmath)
  endif()
  set(OFFSET_SURVEY_PYTHON3 "${found}" PARENT_SCOPE)
  set(test_prerequisites_missing "${test_prerequisites_missing}" PARENT_SCOPE)
endfunction()

function(report_test_prerequisites)
  if(NOT test_prerequisites_missing)
    return()
  endif()
  list(JOIN test_prerequisites_missing ", " missing)
  if(OFFSET_SURVEY_REQUIRE_TESTS)
    message(FATAL_ERROR "The tests need ${missing}, and OFFSET_SURVEY_REQUIRE_TESTS asks for "
      "every test: install them with `bash .ci/install build test` (as root).")
  endif()
  message(NOTICE "The tests need ${missing}: the tests that use them are skipped.")
endfunction()
