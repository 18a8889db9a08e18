// The points' heights in GIS and CAD files, read back by GDAL's own tools: along an alignment
// with a design profile each point is 3D, its Z the height the CSV shows (forward) or the
// book's measured z (inverse); a point without a height is never given a height of 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "formats/gis/gis_tools.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::gis_heights_test {
namespace {

// A straight lane due north, its design profile ending 20 m before the lane does.
constexpr const char* kLane = R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
  <Units><Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter"/></Units>
  <Alignments>
    <Alignment name="Lane" staStart="0" length="200">
      <CoordGeom>
        <Line staStart="0" length="200">
          <Start>5000000 500000</Start>
          <End>5000200 500000</End>
        </Line>
      </CoordGeom>
      PROFILE
    </Alignment>
  </Alignments>
</LandXML>
)";
constexpr const char* kProfile = R"(<Profile name="Lane">
        <ProfAlign name="Design">
          <PVI>0 100.0</PVI>
          <ParaCurve length="60">100 103.7</ParaCurve>
          <PVI>180 101.3</PVI>
        </ProfAlign>
      </Profile>)";

// The lane, with or without its profile, written into `folder`.
std::string lane(const TempFolder& folder, bool profile) {
  std::string text = kLane;
  text.replace(text.find("PROFILE"), 7, profile ? kProfile : "");
  const std::string path = folder / (profile ? "lane.xml" : "flat-lane.xml");
  write_file(path, text);
  return path;
}

// A point of a layer as GDAL reads it back: its id (the field `point`; empty in a drawing,
// whose points come in the book's order) and its coordinates, two or three.
struct Feature {
  std::string id;
  std::vector<double> coordinates;
};

// The layer's points through ogr2ogr as GeoJSON with every digit (17 significant), so that
// each coordinate reads back to the double GDAL read from the file. Of a drawing, only the
// entities of its points layer: not the ids, nor the alignment's key points.
std::vector<Feature> features(const std::string& file, const std::string& layer) {
  std::vector<std::string> arguments{"-f",  "GeoJSON", "/vsistdout/",           file,
                                     layer, "-lco",    "SIGNIFICANT_FIGURES=17"};
  if (layer == "entities") {
    arguments.insert(arguments.end(), {"-where", "Layer LIKE 'points-%'"});
  }
  const ProgramRun run = run_tool(find_tool("ogr2ogr"), arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Feature> found;
  std::size_t at = 0;
  while ((at = run.out.find("{ \"type\": \"Feature\"", at)) != std::string::npos) {
    const std::size_t end = run.out.find('\n', at);
    const std::string line = run.out.substr(at, end - at);
    at = end;
    Feature feature;
    const std::size_t id = line.find("\"point\": \"");
    if (id != std::string::npos) {
      const std::size_t from = id + 10;
      feature.id = line.substr(from, line.find('"', from) - from);
    }
    const char* next = line.c_str() + line.find("\"coordinates\": [") + 16;
    while (*next != ']' && *next != 0) {
      char* after = nullptr;
      feature.coordinates.push_back(std::strtod(next, &after));
      next = after;
      while (*next == ' ' || *next == ',') ++next;
    }
    found.push_back(std::move(feature));
  }
  return found;
}

// The feature of point `id`, or the `index`th where the format keeps no ids (a drawing).
const Feature* feature_of(const std::vector<Feature>& layer, const std::string& id,
                          std::size_t index) {
  for (const Feature& feature : layer) {
    if (feature.id == id) return &feature;
  }
  if (index < layer.size() && layer[index].id.empty()) return &layer[index];
  return nullptr;
}

// A format, the layer its points are in, and how far its Z may be from the height: none
// where it keeps doubles, else its digits (GeoJSON nine decimals, a sequence of it seven,
// KML and DXF fifteen significant). `keeps_none`: a point without a height can stay 2D.
struct Format {
  const char* file;
  const char* layer;
  double tolerance;
  bool keeps_none;
};

const std::vector<Format> kFormats = {
    {"plan.gpkg", "points", 0, true},      {"plan.fgb", "points", 0, false},
    {"plan.shp", "plan", 0, false},        {"plan.geojson", "points", 1e-9, true},
    {"plan.geojsonl", "plan", 1e-7, true}, {"plan.kml", "points", 1e-12, true},
    {"plan.dxf", "entities", 1e-12, true},
};

std::vector<std::string> output_to(const std::string& plan, std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--output", plan, "--crs", "EPSG:25832"});
  if (plan.ends_with(".geojsonl")) arguments.insert(arguments.end(), {"--format", "GeoJSONSeq"});
  return arguments;
}

TEST(GisHeights, ForwardEachPointsZIsTheHeightTheCsvShows) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::vector<std::string> arguments{"--alignment", lane(folder, true), "--crossfall",
                                           "-2.5"};
  const std::string book =
      "point,chainage,offset,side\nP1,20,3,left\nP2,95.5,1.25,right\nP3,150,0,left\n";
  const ProgramRun csv = run_batch(arguments, book);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto rows = csv_rows(csv.out);
  ASSERT_EQ(rows.size(), 4U);
  ASSERT_EQ(rows[0].back(), "height");
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.file);
    const std::string plan = folder / format.file;
    const ProgramRun run = run_batch(output_to(plan, arguments), book);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Feature> layer = features(plan, format.layer);
    ASSERT_EQ(layer.size(), 3U);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      SCOPED_TRACE(rows[r][0]);
      const Feature* point = feature_of(layer, rows[r][0], r - 1);
      ASSERT_NE(point, nullptr);
      ASSERT_EQ(point->coordinates.size(), 3U);
      // The height as its two decimals read, not the design height's every digit.
      const double height = std::strtod(rows[r].back().c_str(), nullptr);
      if (format.tolerance == 0) {
        EXPECT_EQ(point->coordinates[2], height);
      } else {
        EXPECT_NEAR(point->coordinates[2], height, format.tolerance);
      }
    }
  }
}

// A row without a height: inverse, an empty z; forward, a station beyond the profile.
// Where the format keeps each point's own dimension the point stays 2D beside the 3D ones
// (a measured 0 stays a 0); where it would read as 0, the run is refused and no file written.
TEST(GisHeights, APointWithoutAHeightIsNeverWrittenAsZero) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string alignment = lane(folder, true);
  const std::vector<std::string> inverse{"--inverse", "--alignment", alignment};
  const std::string book =
      "point,x,y,z\nP1,5000010,500001,101.5\nP2,5000050,499997,\nP3,5000120,500002,0\n";
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.file);
    const std::string plan = folder / format.file;
    const ProgramRun run = run_batch(output_to(plan, inverse), book);
    if (!format.keeps_none) {
      const std::string driver = plan.ends_with(".fgb") ? "FlatGeobuf" : "ESRI Shapefile";
      EXPECT_EQ(run.err, "offset-survey-batch: --output: '" + plan +
                             "': the point 'P2' has no height, which " + driver +
                             " cannot tell from a height of 0 beside the points that have one: "
                             "write a GeoPackage (.gpkg), GeoJSON, KML or DXF, which keep a "
                             "point without one\n");
      EXPECT_EQ(run.status, 2);
      EXPECT_FALSE(std::filesystem::exists(plan));
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Feature> layer = features(plan, format.layer);
    ASSERT_EQ(layer.size(), 3U);
    const Feature* measured = feature_of(layer, "P1", 0);
    const Feature* none = feature_of(layer, "P2", 1);
    const Feature* zero = feature_of(layer, "P3", 2);
    ASSERT_TRUE(measured != nullptr && none != nullptr && zero != nullptr);
    ASSERT_EQ(measured->coordinates.size(), 3U);
    EXPECT_NEAR(measured->coordinates[2], 101.5, format.tolerance);
    EXPECT_EQ(none->coordinates.size(), 2U);
    ASSERT_EQ(zero->coordinates.size(), 3U);
    EXPECT_EQ(zero->coordinates[2], 0);
  }
}

// A GeoPackage's layer says its Z is optional, as its 2D point beyond the profile has none;
// a Shapefile refuses that point.
TEST(GisHeights, ARowBeyondTheProfileStays2DInAGeoPackageAndIsRefusedInAShapefile) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::vector<std::string> arguments{"--alignment", lane(folder, true)};
  const std::string book = "point,chainage,offset,side\nP1,20,0,left\nP4,190,0,left\n";
  const std::string plan = folder / "plan.gpkg";
  const ProgramRun run = run_batch(output_to(plan, arguments), book);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Feature> layer = features(plan, "points");
  ASSERT_EQ(layer.size(), 2U);
  EXPECT_EQ(feature_of(layer, "P1", 0)->coordinates.size(), 3U);
  EXPECT_EQ(feature_of(layer, "P4", 1)->coordinates.size(), 2U);
  const ProgramRun z =
      run_tool(find_tool("ogr2ogr"),
               {"-f", "CSV", "/vsistdout/", plan, "-sql",
                "SELECT table_name, z FROM gpkg_geometry_columns ORDER BY table_name"});
  EXPECT_EQ(csv_rows(z.out), (std::vector<std::vector<std::string>>{
                                 {"table_name", "z"}, {"bases", "0"}, {"points", "2"}}))
      << z.err;

  const std::string shapefile = folder / "plan.shp";
  const ProgramRun refused = run_batch(output_to(shapefile, arguments), book);
  EXPECT_NE(refused.err.find("the point 'P4' has no height"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.status, 2);
}

// Without heights (a base line, an alignment without a profile) the points stay 2D, even
// where the book has a column z.
TEST(GisHeights, WithoutAProfileThePointsStay2D) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::vector<std::vector<std::string>> runs = {
      {"--base=5000000,500000,5000100,500000"},
      {"--alignment", lane(folder, false)},
      {"--inverse", "--alignment", lane(folder, false)},
  };
  const std::string book = "point,chainage,offset,side,x,y,z\nP1,20,3,left,5000020,499997,101.5\n";
  for (const auto& arguments : runs) {
    SCOPED_TRACE(arguments[0]);
    const std::string plan = folder / "plan.gpkg";
    const ProgramRun run = run_batch(output_to(plan, arguments), book);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string info = ogrinfo({"-so", plan, "points"});
    EXPECT_NE(info.find("Geometry: Point\n"), std::string::npos) << info;
    const std::vector<Feature> layer = features(plan, "points");
    ASSERT_EQ(layer.size(), 1U);
    EXPECT_EQ(layer[0].coordinates.size(), 2U);
  }
}

}  // namespace
}  // namespace offset_survey::testing::gis_heights_test
