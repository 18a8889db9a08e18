// What the GIS tests read a written file back with: GDAL's own tools (gdal-bin), ogr2ogr
// turning a layer into CSV and ogrinfo describing it, so that the file is judged by an
// independent reader, as a user's GIS would open it.
#ifndef OFFSET_SURVEY_TESTS_FORMATS_GIS_GIS_TOOLS_H
#define OFFSET_SURVEY_TESTS_FORMATS_GIS_GIS_TOOLS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "support/tools.h"

namespace offset_survey::testing {

#define REQUIRE_GDAL_TOOLS()                         \
  REQUIRE_TOOL(ogr2ogr_tool, "ogr2ogr", "gdal-bin"); \
  REQUIRE_TOOL(ogrinfo_tool, "ogrinfo", "gdal-bin"); \
  REQUIRE_TOOL(gdaltransform_tool, "gdaltransform", "gdal-bin")

// A layer as CSV, read by ogr2ogr; `xy` puts the geometry's coordinates first, as X,Y.
inline std::vector<std::vector<std::string>> layer_rows(const std::string& file, const char* layer,
                                                        bool xy = false) {
  const std::string ogr2ogr = find_tool("ogr2ogr");
  std::vector<std::string> arguments{"-f", "CSV", "/vsistdout/", file, layer};
  if (xy) arguments.insert(arguments.end(), {"-lco", "GEOMETRY=AS_XY"});
  const ProgramRun run = run_tool(ogr2ogr, arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return csv_rows(run.out);
}

inline std::string ogrinfo(const std::vector<std::string>& arguments) {
  const ProgramRun run = run_tool(find_tool("ogrinfo"), arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

// Both texts the same, or both numbers of the same value: GDAL writes a real field with its
// own digits ("5000010" for the CSV's "5000010.00").
inline void expect_same_field(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return;
  char* end_ours = nullptr;
  char* end_theirs = nullptr;
  const double a = std::strtod(ours.c_str(), &end_ours);
  const double b = std::strtod(theirs.c_str(), &end_theirs);
  EXPECT_TRUE(*end_ours == 0 && *end_theirs == 0 && !ours.empty() && a == b)
      << "'" << ours << "' against '" << theirs << "'";
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_FORMATS_GIS_GIS_TOOLS_H
