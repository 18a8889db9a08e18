// A GIS layer's lines made into alignments: an arc given by any point on it turning either
// way, a nearly straight one, straight runs, and the faults with their features' lines.
#include "formats/gis/gis_alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "geometry/fp_env.h"

namespace offset_survey::formats::gis_alignment_test {
namespace {

constexpr double kPi = std::numbers::pi;

class GisAlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

// The point of a circle of `radius` about (cx, cy) at `angle` from x towards y.
PlanPoint on_circle(double cx, double cy, double radius, double angle) {
  return {cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
}

// The bulge is checked by what it places: its error times half the chord is how far the
// arc's middle moves, held here to a nanometre (the points themselves are rounded to
// about 1e-11 m on the largest circle).
TEST_F(GisAlignmentTest, AnArcsBulgeIsTheSameWhicheverPointOfItIsGiven) {
  struct Case {
    const char* what;
    double radius;
    double turn;  // radians, left positive
  };
  const std::vector<Case> cases = {
      {"a quarter circle left", 100, kPi / 2},
      {"a quarter circle right", 100, -kPi / 2},
      {"three quarters left", 100, 1.5 * kPi},
      {"nearly a whole circle", 100, 1.999 * kPi},
      {"100 m of a radius of 100 km right", 1e5, -1e-3},
      {"a millimetre of a radius of 10 m", 10, 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Heading north from the origin, the centre west for a left turn, east for a right. Angles
    // from x towards y grow clockwise on the plan: a left turn's run back.
    const double side = c.turn > 0 ? -c.radius : c.radius;
    const double start = c.turn > 0 ? kPi / 2 : -kPi / 2;  // the origin, seen from the centre
    const PlanPoint from{0, 0};
    const PlanPoint to = on_circle(0, side, c.radius, start - c.turn);
    const double chord = 2 * c.radius * std::fabs(std::sin(c.turn / 2));
    for (const double along : {0.1, 0.5, 0.9}) {
      const PlanPoint on = on_circle(0, side, c.radius, start - c.turn * along);
      const auto bulge = arc_bulge(from, on, to);
      ASSERT_TRUE(bulge);
      EXPECT_NEAR(*bulge, std::tan(c.turn / 4), 1e-9 / (chord / 2));
    }
  }
}

TEST_F(GisAlignmentTest, ThreePointsOnALineAreStraightOnlyInTheirOrder) {
  EXPECT_EQ(arc_bulge({0, 0}, {5, 5}, {10, 10}), 0.0);
  EXPECT_FALSE(arc_bulge({0, 0}, {10, 10}, {5, 5}));  // the middle point beyond the end
  EXPECT_FALSE(arc_bulge({0, 0}, {0, 0}, {5, 5}));
  EXPECT_FALSE(arc_bulge({0, 0}, {5, 5}, {5, 5}));
}

GisStep to(double x, double y) { return {x, y, false, 0, 0}; }
GisStep arc_to(double x, double y, double mid_x, double mid_y) {
  return {x, y, true, mid_x, mid_y};
}
// A feature's line without stations.
GisLine feature(const char* name, std::int64_t line, std::vector<GisStep> path) {
  return {name, line, std::move(path), {}, {}};
}

TEST_F(GisAlignmentTest, EachFeatureIsAnAlignmentOfItsLength) {
  const double r = 100;
  const PlanPoint mid = on_circle(100, -100, r, kPi / 6);  // a third of the way round
  GisLines lines;
  lines.lines.push_back(
      feature("road", 2,
              {to(0, 0), to(100, 0),
               arc_to(200, -100, static_cast<double>(mid.x), static_cast<double>(mid.y))}));
  // A vertex repeated and a piece under 1 mm are left out.
  lines.lines.push_back(feature("lane", 3, {to(0, 0), to(0, 0), to(0.0004, 0), to(50, 0)}));
  auto reading = read_gis_alignments(std::move(lines));
  ASSERT_TRUE(std::holds_alternative<AlignmentFile>(reading));
  const AlignmentFile& file = std::get<AlignmentFile>(reading);
  ASSERT_EQ(file.alignments.size(), 2U);
  EXPECT_EQ(file.alignments[0].name, "road");
  EXPECT_NEAR(static_cast<double>(file.alignments[0].alignment.length()), 100 + kPi * r / 2, 1e-9);
  EXPECT_EQ(file.alignments[1].line, 3);
  EXPECT_NEAR(static_cast<double>(file.alignments[1].alignment.length()), 50, 1e-9);
}

TEST_F(GisAlignmentTest, FaultsAreAtTheirFeaturesLines) {
  struct Case {
    const char* what;
    GisLines lines;
    std::int64_t line;
    std::string message;
  };
  std::vector<Case> cases;
  cases.push_back({"the module's own", {{}, 4, "a POINT, not a line"}, 4, "a POINT, not a line"});
  cases.push_back({"an arc on no circle",
                   {{feature("road", 2, {to(0, 0), arc_to(10, 0, 20, 0)})}, 0, ""},
                   2,
                   "an arc whose three points are on no circle"});
  cases.push_back(
      {"two of one name",
       {{feature("road", 2, {to(0, 0), to(10, 0)}), feature("road", 5, {to(0, 0), to(0, 10)})},
        0,
        ""},
       5,
       "a second line named 'road', after line 2: each line needs a name of its own "
       "for --alignment-name to choose it by"});
  cases.push_back({"a vertex far beyond any projection",
                   {{feature("road", 2, {to(0, 0), to(1e300, 0), to(0, 0), to(1e300, 0)})}, 0, ""},
                   2,
                   "a vertex that is no number or beyond 1e12"});
  cases.push_back({"an arc's point that is no number",
                   {{feature("road", 2, {to(0, 0), arc_to(10, 0, std::nan(""), 5)})}, 0, ""},
                   2,
                   "a vertex that is no number or beyond 1e12"});
  cases.push_back({"nothing of 1 mm",
                   {{feature("road", 2, {to(0, 0), to(0, 0.0005)})}, 0, ""},
                   0,
                   "no line of 1 mm or more in the layer"});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto reading = read_gis_alignments(std::move(c.lines));
    ASSERT_TRUE(std::holds_alternative<AlignmentFileError>(reading));
    const auto& error = std::get<AlignmentFileError>(reading);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.message, c.message);
  }
}

}  // namespace
}  // namespace offset_survey::formats::gis_alignment_test
