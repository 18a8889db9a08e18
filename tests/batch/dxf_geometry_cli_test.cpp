// The alignment in a DXF drawing, through the real binary: its arc an ARC of the design's
// very centre and radius, its clothoid chords within 1 mm of a clothoid computed here on its
// own; the drawing read back as an alignment by the program's own DXF reader, as a CAD user's
// file would be, and by GDAL's own tools (gdal-bin), as a GIS would read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "formats/dxf/dxf_drawing.h"
#include "formats/gis/gis_tools.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::dxf_geometry_cli_test {
namespace {

const std::string kRoad = std::string(OFFSET_SURVEY_SOURCE_DIR) + "/examples/road-profile.xml";
constexpr const char* kLayer = "alignment-Mill Road";

// The README road's first clothoid in DXF's axes (east, north): from (2150, 1000) heading
// east, turning left from a straight to a radius of 250 over 50 m, so its direction at s is
// s² / (2·250·50). Its point at s by Simpson's rule in long double, 400 steps: far closer
// than the micrometre the tests ask.
struct Plane {
  long double east = 0;
  long double north = 0;
};
constexpr long double kRadius = 250;
constexpr long double kLength = 50;

Plane clothoid_at(long double s) {
  constexpr int kSteps = 400;
  const long double h = s / kSteps;
  Plane sum;
  for (int i = 0; i <= kSteps; ++i) {
    const long double u = h * i;
    const long double weight = i == 0 || i == kSteps ? 1 : i % 2 == 1 ? 4 : 2;
    const long double angle = u * u / (2 * kRadius * kLength);
    sum.east += weight * std::cos(angle);
    sum.north += weight * std::sin(angle);
  }
  return {2150 + sum.east * h / 3, 1000 + sum.north * h / 3};
}

long double distance(const Plane& a, const Plane& b) {
  return std::hypot(a.east - b.east, a.north - b.north);
}

// The arc length of the clothoid's point nearest to `p` (ternary search: the distance has
// one minimum along a curve that turns a tenth of a radian).
long double nearest_s(const Plane& p) {
  long double low = 0;
  long double high = kLength;
  for (int i = 0; i < 200; ++i) {
    const long double a = low + (high - low) / 3;
    const long double b = high - (high - low) / 3;
    if (distance(clothoid_at(a), p) < distance(clothoid_at(b), p)) {
      high = b;
    } else {
      low = a;
    }
  }
  return (low + high) / 2;
}

// The distance of `p` from the segment a-b.
long double from_segment(const Plane& p, const Plane& a, const Plane& b) {
  const long double de = b.east - a.east;
  const long double dn = b.north - a.north;
  const long double t = std::clamp(
      ((p.east - a.east) * de + (p.north - a.north) * dn) / (de * de + dn * dn), 0.0L, 1.0L);
  return distance(p, {a.east + t * de, a.north + t * dn});
}

class DxfGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun run = run_batch({"--alignment", kRoad, "--output", plan_},
                                     "point,chainage,offset,side\nA,1100,4,left\n");
    ASSERT_EQ(run.status, 0) << run.err;
    drawing_ = read_drawing(read_file(plan_));
  }
  TempFolder folder_;
  const std::string plan_ = folder_ / "plan.dxf";
  DxfDrawing drawing_;
};

// The chords' ends lie on the clothoid, cover it from end to end, and no point of it strays
// more than 1 mm from its chord.
TEST_F(DxfGeometry, TheClothoidIsChordsWithinAMillimetre) {
  std::vector<long double> ends;
  for (const DxfRecord* line : drawing_.on(kLayer)) {
    if (line->kind != "LINE") continue;
    const Plane a{*line->number(10), *line->number(20)};
    const Plane b{*line->number(11), *line->number(21)};
    if (a.east < 2150 - 1e-9 || a.north > 1001.7 || b.north > 1001.7) continue;
    for (const Plane& end : {a, b}) {
      const long double s = nearest_s(end);
      EXPECT_LT(distance(clothoid_at(s), end), 1e-6L);
      if (ends.empty() || std::fabs(ends.back() - s) > 1e-9L) ends.push_back(s);
    }
  }
  ASSERT_GE(ends.size(), 10U);
  EXPECT_LT(ends.front(), 1e-6L);
  EXPECT_GT(ends.back(), kLength - 1e-6L);
  long double most = 0;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    const Plane a = clothoid_at(ends[i]);
    const Plane b = clothoid_at(ends[i + 1]);
    for (int k = 1; k < 50; ++k) {
      const long double s = ends[i] + (ends[i + 1] - ends[i]) * k / 50;
      most = std::max(most, from_segment(clothoid_at(s), a, b));
    }
  }
  EXPECT_LE(most, 0.001L);
  EXPECT_GT(most, 0.0002L);  // and not needlessly many chords
}

// A line north, then a left arc of radius 100 a quarter turn (LandXML), every number exact.
constexpr const char* kArcRoad = R"(<?xml version="1.0"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
<Units><Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter"/></Units>
<Alignments><Alignment name="Arc" length="257.0796" staStart="0"><CoordGeom>
<Line><Start>5000000 500000</Start><End>5000100 500000</End></Line>
<Curve rot="ccw" radius="100"><Start>5000100 500000</Start><Center>5000100 499900</Center><End>5000200 499900</End></Curve>
</CoordGeom></Alignment></Alignments></LandXML>
)";

// The arc is one ARC of the design's very centre and radius, counter-clockwise from 0 to 90
// degrees; read back as an alignment, a point on either side of it is where the design has
// it, to the micrometre.
TEST_F(DxfGeometry, AnArcIsAnArcOfTheDesignsCentreAndRadius) {
  const std::string road = folder_ / "arc.xml";
  write_file(road, kArcRoad);
  const std::string plan = folder_ / "arc.dxf";
  const std::string book = "point,chainage,offset,side\nA,50,2,left\nB,150,5,right\nC,250,3,left\n";
  ASSERT_EQ(run_batch({"--alignment", road, "--output", plan}, book).status, 0);
  const DxfDrawing drawing = read_drawing(read_file(plan));
  const auto pieces = drawing.on("alignment-Arc");
  ASSERT_EQ(pieces.size(), 2U);
  EXPECT_EQ(pieces[0]->kind, "LINE");
  const DxfRecord& arc = *pieces[1];
  ASSERT_EQ(arc.kind, "ARC");
  EXPECT_EQ(arc.number(10), 499900);
  EXPECT_EQ(arc.number(20), 5000100);
  EXPECT_EQ(arc.number(40), 100);
  EXPECT_NEAR(*arc.number(50), 0, 1e-12);
  EXPECT_NEAR(*arc.number(51), 90, 1e-9);

  const ProgramRun forward = run_batch({"--alignment", road, "--decimals", "9"}, book);
  std::string points = "point,x,y\n";
  for (const auto& row : csv_rows(forward.out)) {
    if (row[0] != "point") points += row[0] + "," + row[4] + "," + row[5] + "\n";
  }
  const ProgramRun back = run_batch({"--alignment", plan, "--inverse", "--decimals", "9"}, points);
  ASSERT_EQ(back.status, 0) << back.err;
  const auto rows = csv_rows(back.out);
  const std::vector<std::vector<double>> expected = {{50, 2}, {150, -5}, {250, 3}};
  ASSERT_EQ(rows.size(), 4U) << back.out;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(rows[i + 1][0]);
    EXPECT_NEAR(std::stod(rows[i + 1][3]), expected[i][0], 1e-6);
    const double offset = std::stod(rows[i + 1][4]);
    EXPECT_NEAR(rows[i + 1][5] == "left" ? offset : -offset, expected[i][1], 1e-6);
  }
}

// The README road's alignment layer as an alignment (its stations from 0, not 1000): every
// point of a book computed inverse along it is where the design puts it, within 1 mm. Only
// on the first line is it to the micrometre: the chords of a clothoid are shorter than it by
// some hundredths of a millimetre, and the file's coordinates, to 0.1 mm, leave its joints
// that far apart.
TEST_F(DxfGeometry, TheDrawnAlignmentReadsBackAsTheDesign) {
  const ProgramRun design =
      run_batch({"--alignment", kRoad, "--decimals", "6"},
                "point,chainage,offset,side\nL,1100,4,left\nS1,1170,3,right\nC,1250,5,left\n"
                "S2,1330,2,right\nE,1450,6,left\n");
  ASSERT_EQ(design.status, 0) << design.err;
  const auto forward = csv_rows(design.out);
  std::string points = "point,x,y\n";
  for (std::size_t i = 1; i < forward.size(); ++i) {
    points += forward[i][0] + "," + forward[i][4] + "," + forward[i][5] + "\n";
  }
  const ProgramRun drawn = run_batch(
      {"--alignment", plan_, "--alignment-name", kLayer, "--inverse", "--decimals", "6"}, points);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const ProgramRun exact =
      run_batch({"--alignment", kRoad, "--inverse", "--decimals", "6"}, points);
  const auto from_drawing = csv_rows(drawn.out);
  const auto from_design = csv_rows(exact.out);
  ASSERT_EQ(from_drawing.size(), 6U) << drawn.out;
  ASSERT_EQ(from_design.size(), 6U) << exact.out;
  for (std::size_t i = 1; i < from_design.size(); ++i) {
    SCOPED_TRACE(from_design[i][0]);
    const double within = i == 1 ? 1e-6 : 1e-3;
    const double chainage = std::stod(from_drawing[i][3]) + 1000;
    EXPECT_NEAR(chainage, std::stod(from_design[i][3]), within);
    EXPECT_NEAR(std::stod(from_drawing[i][4]), std::stod(from_design[i][4]), within);
    EXPECT_EQ(from_drawing[i][5], from_design[i][5]);
  }
}

// GDAL reads the drawing's one layer of entities: each with its layer's name, the points 3D
// at their heights, the key points too, the ids as text.
TEST_F(DxfGeometry, GdalReadsTheLayersAndTheHeights) {
  REQUIRE_GDAL_TOOLS();
  const auto rows = layer_rows(plan_, "entities");
  ASSERT_FALSE(rows.empty());
  const auto column = static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), "Layer") -
                                               rows[0].begin());
  std::map<std::string, int> counts;
  for (std::size_t i = 1; i < rows.size(); ++i) ++counts[rows[i].at(column)];
  const auto pieces = static_cast<int>(drawing_.on(kLayer).size());
  EXPECT_EQ(counts, (std::map<std::string, int>{{"alignment-Mill Road", pieces},
                                                {"points-Mill Road", 1},
                                                {"ids-Mill Road", 1},
                                                {"keypoints-Mill Road", 12}}));
  const std::string info = ogrinfo({"-q", "-al", plan_});
  EXPECT_NE(info.find("Text (String) = A\n"), std::string::npos) << info;
  EXPECT_NE(info.find("POINT Z (2000 1000 52)"), std::string::npos) << info;
  EXPECT_NE(info.find("Text (String) = TS 1150.00"), std::string::npos) << info;
}

}  // namespace
}  // namespace offset_survey::testing::dxf_geometry_cli_test
