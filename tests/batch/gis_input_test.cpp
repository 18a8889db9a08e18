// A book read from a GIS file's layer, through the real binary: design points for a
// stake-out, their fields the columns and their geometry the x and y, and the layers and
// reference systems that are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/sketch_tools.h"

namespace offset_survey::testing {
namespace {

// The base runs 100 m along x at y 500000, with left towards smaller y: P1, 10 along and 5 left,
// lies at x 5000010, y 499995.
constexpr const char* kBase = "--base=5000000,500000,5000100,500000";
constexpr const char* kBook =
    "point,chainage,offset,side\n"
    "P1,10,5,left\n"
    "P2,20.5,3.25,right\n";

// The book's points as design points in a GeoPackage (EPSG:25832), with no x and y fields:
// the geometry alone says where they are.
std::string design_points(const TempFolder& folder) {
  // The file has two layers, `points` with the book's rows and `bases` with lines, and the tests
  // below rely on both.
  const std::string design = folder / "design.gpkg";
  const ProgramRun run = run_batch({kBase, "--output", design, "--crs", "EPSG:25832", "--columns",
                                    "point,chainage,offset,side", "--shortest"},
                                   kBook);
  // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
  // that returns a string. After a failed run the path is still returned, and the caller's own
  // checks fail too.
  EXPECT_EQ(run.status, 0) << run.err;
  return design;
}

TEST(GisInput, DesignPointsOfAGeoPackageStakeOutToTheirChainagesAndOffsets) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  const std::string design = design_points(folder);
  // Standard input is empty and the columns named hold no x or y, so the chainages and offsets can
  // come only from the points' geometry.
  const ProgramRun run = run_batch({kBase, "--inverse", design, "--layer", "points", "--crs",
                                    "EPSG:25832", "--columns", "point,chainage,offset,side"},
                                   "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "point,chainage,offset,side\n"
            "P1,10.00,5.00,left\n"
            "P2,20.50,3.25,right\n");
  // Forward, the layer's fields are the book: the same digits as the CSV book gives.
  const ProgramRun forward = run_batch({kBase, design, "--layer", "points"}, "");
  // The expected text is the CSV book's own output from a second run, so this compares the two
  // ways of reading a book and not fixed digits.
  EXPECT_EQ(forward.out, run_batch({kBase}, kBook).out);
}

TEST(GisInput, ALayerThatIsNotOfPointsIsAReportedRow) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  const std::string design = design_points(folder);
  const ProgramRun run = run_batch({kBase, "--inverse", design, "--layer", "bases"}, "");
  EXPECT_EQ(run.err, design + ":2: x: not a number: 'LINESTRING'\n");
  EXPECT_EQ(run.status, 1);
}

TEST(GisInput, ALayerThatCannotBeTheBookIsOneMessageAndStatus2) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  const std::string design = design_points(folder);
  const std::string lon_lat = folder / "design.geojson";
  // An ASSERT, because the longitude and latitude case below needs this file. The run is given
  // EPSG:25832, yet the GeoJSON layer is expected back in WGS 84.
  ASSERT_EQ(run_batch({kBase, "--output", lon_lat, "--crs", "EPSG:25832"}, kBook).status, 0);
  const std::string not_gis = folder / "notes.gpkg";
  // CSV text under a GeoPackage's name, so the extension alone does not make it a GIS file.
  write_file(not_gis, "point,x,y\n");
  // `what` labels the trace, `arguments` follow the base and --inverse, and `err` is the whole of
  // standard error, compared to the last byte.
  struct Refusal {
    const char* what;
    std::vector<std::string> arguments;
    std::string err;
  };
  // Ends with an opening quote; each case adds the file's path and the closing quote. The standard
  // input case spells out its own message, since it names an option and not a file.
  const std::string p = "offset-survey-batch: '";
  const std::vector<Refusal> refusals = {
      {"several layers, none chosen",
       {design},
       p + design + "': it has 2 layers (bases, points): choose one with --layer\n"},
      {"a layer it does not have",
       {design, "--layer", "stakes"},
       p + design + "': --layer: no layer 'stakes' in it; its layers: bases, points\n"},
      {"a layer in longitude and latitude",
       {lon_lat},
       p + lon_lat +
           "': layer 'points' is in WGS 84, longitude and latitude; a field book's "
           "coordinates are projected: reproject the layer into the book's system first "
           "(ogr2ogr -t_srs)\n"},
      {"a layer in another system than --crs",
       {design, "--layer", "points", "--crs", "EPSG:25833"},
       p + design +
           "': layer 'points' is in ETRS89 / UTM zone 32N, but --crs is ETRS89 / UTM zone "
           "33N: reproject one into the other first\n"},
      {"a file GDAL cannot open",
       {not_gis},
       p + not_gis + "': GDAL cannot open it as a vector file\n"},
      {"a layer of standard input",
       {"-", "--layer", "points"},
       "offset-survey-batch: --layer: standard input carries CSV; give the GIS file as FILE\n"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    std::vector<std::string> arguments{kBase, "--inverse"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    const ProgramRun run = run_batch(arguments, "");
    // A refused run writes nothing to standard output, not even a header.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, refusal.err);
    EXPECT_EQ(run.status, 2);
  }
}

}  // namespace
}  // namespace offset_survey::testing
