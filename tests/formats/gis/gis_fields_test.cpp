// The fields of a GIS file's layers, read back by GDAL's own tools: each of the book's
// columns under its own name with its own value, whatever the format.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "formats/gis/gis_tools.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::gis_fields_test {
namespace {

constexpr const char* kBase = "--base=5000000,500000,5000100,500000";
// A description column, as in the README's book: KML has a field of that name of its own.
constexpr const char* kBook =
    "point,description,chainage,offset,side\n"
    "P1,\"fence, west\",10,5,left\n"
    "P2,hydrant,20.5,3.25,right\n";

// The place of each of `names` in `header`, by its exact name cut to `longest` letters, or
// -1.
std::vector<int> places(const std::vector<std::string>& header,
                        const std::vector<std::string>& names, std::size_t longest) {
  std::vector<int> found;
  for (const std::string& name : names) {
    int at = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name.substr(0, longest)) at = static_cast<int>(i);
    }
    found.push_back(at);
  }
  return found;
}

struct Format {
  const char* file;
  const char* layer;
  std::size_t longest_name = std::string::npos;
};

TEST(GisFields, EveryColumnReadsBackUnderItsOwnNameInEveryFormat) {
  REQUIRE_GDAL_TOOLS();
  const ProgramRun csv = run_batch({kBase}, kBook);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto expected = csv_rows(csv.out);
  ASSERT_EQ(expected.size(), 3U);
  // A drawing has no fields: DXF is not among them. A Shapefile's names are ten letters at
  // most.
  const std::vector<Format> formats = {{"plan.gpkg", "points"}, {"plan.geojson", "points"},
                                       {"plan.kml", "points"},  {"plan.shp", "plan", 10},
                                       {"plan.fgb", "points"},  {"plan.geojsonl", "plan"}};
  TempFolder folder;
  for (const Format& format : formats) {
    SCOPED_TRACE(format.file);
    const std::string plan = folder / format.file;
    std::vector<std::string> arguments{kBase, "--output", plan, "--crs", "EPSG:25832"};
    if (std::string(format.file).ends_with(".geojsonl")) {
      arguments.insert(arguments.end(), {"--format", "GeoJSONSeq"});
    }
    const ProgramRun run = run_batch(arguments, kBook);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto layer = layer_rows(plan, format.layer);
    ASSERT_EQ(layer.size(), expected.size());
    const std::vector<int> at = places(layer[0], expected[0], format.longest_name);
    for (std::size_t f = 0; f < at.size(); ++f) {
      SCOPED_TRACE(expected[0][f]);
      ASSERT_GE(at[f], 0) << "no field of that name";
    }
    // A FlatGeobuf's features come in the order of its spatial index: each is found by its
    // point id.
    for (std::size_t r = 1; r < expected.size(); ++r) {
      SCOPED_TRACE(expected[r][0]);
      std::size_t found = 1;
      while (found < layer.size() &&
             layer[found][static_cast<std::size_t>(at[0])] != expected[r][0]) {
        ++found;
      }
      ASSERT_LT(found, layer.size());
      for (std::size_t f = 0; f < at.size(); ++f) {
        SCOPED_TRACE(expected[0][f]);
        expect_same_field(expected[r][f], layer[found][static_cast<std::size_t>(at[f])]);
      }
    }
  }
}

// The book's own numbers are numbers in the layer: they sort as numbers (9 before 10), and a
// base column a row leaves empty is null. Each perpendicular carries its point's id.
TEST(GisFields, TheBooksNumbersAreRealFieldsAndThePerpendicularsCarryThePointId) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string plan = folder / "plan.gpkg";
  const ProgramRun run = run_batch({kBase, "--output", plan, "--perpendiculars"},
                                   "point,chainage,offset,side,xa,ya,xb,yb\n"
                                   "P10,10,5,left,,,,\n"
                                   "P9,9,3.25,right,5000000,500000,5000100,500000\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string points = ogrinfo({"-q", plan, "points"});
  for (const char* field : {"chainage (Real) = 10", "offset (Real) = 3.25", "xa (Real) = (null)",
                            "yb (Real) = 500000"}) {
    EXPECT_NE(points.find(field), std::string::npos) << field << "\n" << points;
  }
  const ProgramRun by_chainage = run_tool(
      find_tool("ogr2ogr"),
      {"-f", "CSV", "/vsistdout/", plan, "-sql", "SELECT point FROM points ORDER BY chainage"});
  const auto order = csv_rows(by_chainage.out);
  ASSERT_EQ(order.size(), 3U) << by_chainage.out << by_chainage.err;
  EXPECT_EQ(order[1][0], "P9");
  EXPECT_EQ(order[2][0], "P10");
  const std::string feet = ogrinfo({"-q", plan, "perpendiculars"});
  EXPECT_NE(feet.find("point (String) = P10"), std::string::npos) << feet;
  EXPECT_NE(feet.find("point (String) = P9"), std::string::npos) << feet;
}

struct BadNames {
  const char* header;
  std::string why;
};

TEST(GisFields, ColumnsAGeoPackageCannotHoldAreRefusedByName) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string plan = folder / "plan.gpkg";
  const std::vector<BadNames> cases = {
      {"fid,chainage,offset,side",
       "the column 'fid' has the name of the column GPKG keeps its feature ids in: rename it"},
      {"point,Geom,chainage,offset,side",
       "the column 'Geom' has the name of the column GPKG keeps the points in: rename it"},
      {"Note,chainage,offset,side,note",
       "the columns 'Note' and 'note' differ only in case, which GPKG takes for one name: "
       "rename one"},
  };
  for (const BadNames& bad : cases) {
    SCOPED_TRACE(bad.header);
    const ProgramRun run = run_batch({kBase, "--output", plan}, std::string(bad.header) + "\n");
    EXPECT_EQ(run.err, "offset-survey-batch: --output: '" + plan + "': " + bad.why + "\n");
    EXPECT_EQ(run.status, 2);
  }
}

// A spatial index left from an older Shapefile would index features that are gone.
TEST(GisFields, AShapefilesOldSpatialIndexGoesWithTheOldSet) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string plan = folder / "plan.shp";
  for (const char* index : {"plan.qix", "plan.sbn", "plan.sbx"}) write_file(folder / index, "old");
  const ProgramRun run = run_batch({kBase, "--output", plan}, kBook);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* index : {"plan.qix", "plan.sbn", "plan.sbx"}) {
    EXPECT_FALSE(std::filesystem::exists(folder / index)) << index;
  }
  EXPECT_TRUE(std::filesystem::exists(plan));
}

// Without --crs the coordinates are of a plane in no known system: no format says degrees, a
// GeoPackage says "Undefined Cartesian" (srs_id -1), and the file reads back as a book.
TEST(GisFields, APlaneOfNoKnownSystemIsNeverLabelledAsDegrees) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  for (const char* name : {"plan.gpkg", "plan.fgb", "plan.shp", "plan.dxf"}) {
    SCOPED_TRACE(name);
    const std::string plan = folder / name;
    ASSERT_EQ(run_batch({kBase, "--output", plan}, kBook).status, 0);
    const std::string info = ogrinfo({"-so", "-al", plan});
    EXPECT_EQ(info.find("GEOGCRS"), std::string::npos) << info;
    EXPECT_EQ(info.find("degree"), std::string::npos) << info;
  }
  const std::string plan = folder / "plan.gpkg";
  const ProgramRun srs =
      run_tool(find_tool("ogr2ogr"),
               {"-f", "CSV", "/vsistdout/", plan, "-sql",
                "SELECT table_name, srs_id FROM gpkg_geometry_columns ORDER BY table_name"});
  EXPECT_EQ(csv_rows(srs.out), (std::vector<std::vector<std::string>>{
                                   {"table_name", "srs_id"}, {"bases", "-1"}, {"points", "-1"}}))
      << srs.err;
  const ProgramRun back =
      run_batch({kBase, "--inverse", plan, "--layer", "points", "--columns", "point,x,y"}, "");
  EXPECT_EQ(back.err, plan +
                          ":1: warning: computed values replace the book's own columns 'chainage', "
                          "'offset' and 'side'\n");
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.out, "point,x,y\nP1,5000010,499995\nP2,5000020.5,500003.25\n");
}

}  // namespace
}  // namespace offset_survey::testing::gis_fields_test
