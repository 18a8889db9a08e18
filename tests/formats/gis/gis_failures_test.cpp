// A GIS file that cannot be written, through the real binary: a disk that fills up (a file
// size limit stands in for it) and a driver that writes no file. Each is one message and
// status 2, with the earlier file as it was and nothing left beside it; and a program whose
// GIS module was lost, which says the module is missing.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "formats/gis/gis_tools.h"
#include "support/temp_files.h"

namespace offset_survey::testing::gis_failures_test {
namespace {

constexpr const char* kBase = "--base=5000000,500000,5000100,500000";

std::string book_of(int rows) {
  std::string book = "point,chainage,offset,side\n";
  for (int i = 1; i <= rows; ++i) book += "P" + std::to_string(i) + ",10,5,left\n";
  return book;
}

std::size_t entries(const TempFolder& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder.path()), {}));
}

struct FullDisk {
  const char* file;
  int rows;
  rlim_t limit;
};

TEST(GisFailures, AFileThatOutgrowsTheDiskIsRefusedAndTheOldOneKept) {
  REQUIRE_GDAL_TOOLS();
  // 2000 rows fill the limit while they are written; the two rows of a small book fit in
  // what GDAL (or the drawing's writer) holds, so that its writes fail only as it closes the
  // file.
  const std::vector<FullDisk> cases = {
      {"plan.geojson", 2000, 16384}, {"plan.kml", 2000, 16384}, {"plan.gpkg", 2000, 16384},
      {"plan.shp", 2000, 16384},     {"plan.fgb", 2000, 16384}, {"plan.dxf", 2000, 16384},
      {"plan.geojson", 2, 200},      {"plan.kml", 2, 200},      {"plan.dxf", 2, 200},
  };
  for (const FullDisk& full : cases) {
    SCOPED_TRACE(std::string(full.file) + ", " + std::to_string(full.rows) + " rows");
    TempFolder folder;
    const std::string plan = folder / full.file;
    write_file(plan, "old");
    // A drawing keeps no coordinate reference system (and says so in a warning).
    std::vector<std::string> arguments = {kBase, "--output", plan};
    if (!plan.ends_with(".dxf")) arguments.insert(arguments.end(), {"--crs", "EPSG:25832"});
    const ProgramRun run = run_batch_within(full.limit, arguments, book_of(full.rows));
    EXPECT_EQ(run.err, "offset-survey-batch: --output: '" + plan +
                           "': the file outgrew what the system lets it have (File too large)\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(read_file(plan), "old");
    EXPECT_EQ(entries(folder), 1U);
  }
}

TEST(GisFailures, ADriverThatWritesNoFileIsRefusedBeforeTheBookIsRead) {
  REQUIRE_GDAL_TOOLS();
  for (const char* driver : {"Memory", "PostgreSQL"}) {
    SCOPED_TRACE(driver);
    TempFolder folder;
    const std::string plan = folder / "plan.out";
    write_file(plan, "old");
    const ProgramRun run = run_batch({kBase, "--output", plan, "--format", driver}, book_of(2));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "offset-survey-batch: --output: '" + plan + "': GDAL's " + driver +
                           " driver writes no file: its results would be lost; name a driver of "
                           "a file format\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(read_file(plan), "old");
    EXPECT_EQ(entries(folder), 1U);
  }
}

// The program copied where its module is not: a GIS alignment is refused for the module's
// being missing, with where it was looked for, not as if the program had been built without.
TEST(GisFailures, AMissingModuleIsSaidToBeMissing) {
  const TempFolder folder;
  const std::string own = std::filesystem::canonical(folder.path()).string();
  const std::string program = own + "/offset-survey-batch";
  std::filesystem::copy_file(OFFSET_SURVEY_BATCH_BINARY, program);
  const std::string road = written(folder, "road.gpkg", "");
  RunOptions options;
  options.binary = program;
  options.arguments = {"--alignment=" + road};
  options.input_pieces = {"x,y\n1,2\n"};
  const ProgramRun run = run_program(options);
  const std::string head = "offset-survey-batch: --alignment: '" + road +
                           "': the GIS module, which GIS files need, is missing: neither '" + own +
                           "/offset-survey-gis.so' nor '" + own + "/";
  EXPECT_EQ(run.err.substr(0, head.size()), head);
  EXPECT_TRUE(run.err.ends_with("offset-survey-gis.so' is there\n")) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace offset_survey::testing::gis_failures_test
