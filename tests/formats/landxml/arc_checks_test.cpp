// A LandXML Curve's attributes against its coordinates: a radius that misses its Start and
// Center by more than 1 mm but by no more than 1e-5 of itself is a warning and the arc
// follows the coordinates; beyond that the file is refused. A rot that would take the long
// way round its Center, or an End at its Start, needs a length that says so.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <string_view>
#include <variant>

#include "formats/alignment_file.h"
#include "formats/alignment_readings.h"
#include "geometry/fp_env.h"

namespace offset_survey::formats::arc_checks_test {
namespace {

using testing::built;

constexpr double kPi = std::numbers::pi;

class ArcChecksTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

// A file of one alignment whose CoordGeom holds `geometry`, its first line on line 7.
std::string landxml(std::string_view geometry) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n"
         "<Units><Metric linearUnit=\"meter\"/></Units>\n"
         "<Alignments>\n"
         "<Alignment name=\"CL\" staStart=\"0\">\n<CoordGeom>\n" +
         std::string(geometry) + "</CoordGeom>\n</Alignment>\n</Alignments>\n</LandXML>\n";
}

// What a file gives: its one warning (empty for none), or its fault.
struct Outcome {
  bool builds;
  std::string message;
};

Outcome outcome_of(const std::string& file) {
  const AlignmentReading reading = read_alignment_file(file, ',');
  if (const auto* fault = std::get_if<AlignmentFileError>(&reading)) {
    EXPECT_EQ(fault->line, 7);
    return {false, fault->message};
  }
  const AlignmentFile& read = std::get<AlignmentFile>(reading);
  EXPECT_LE(read.warnings.size(), 1U);
  if (read.warnings.empty()) return {true, ""};
  EXPECT_EQ(read.warnings[0].line, 7);
  return {true, read.warnings[0].message};
}

// A real export's quarter circle: its Start and Center 1387.183796 apart, its radius
// attribute a little longer. 1e-5 of the radius is 13.87 mm.
std::string quarter_with_radius(std::string_view radius) {
  return landxml("<Curve rot=\"ccw\" radius=\"" + std::string(radius) +
                 "\"><Start>0 0</Start><Center>0 -1387.183796</Center>"
                 "<End>1387.183796 -1387.183796</End></Curve>\n");
}

TEST_F(ArcChecksTest, WarnsOfARadiusThatMissesItsCoordinatesByLittle) {
  const std::string computed = " in the file, 1387.183796 from Start to Center";
  struct Case {
    const char* radius;
    Outcome expected;
  };
  const Case cases[] = {
      {"1387.1845", {true, ""}},  // 0.7 mm: the file's rounding
      {"1387.185105", {true, "Curve: radius 1387.185105" + computed}},
      {"1387.1776", {true, "Curve: radius 1387.1776" + computed}},
      {"1387.1976", {true, "Curve: radius 1387.1976" + computed}},
      {"1387.198", {false, "Curve: radius 1387.198" + computed}},
      {"1387.1696", {false, "Curve: radius 1387.1696" + computed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const Outcome got = outcome_of(quarter_with_radius(c.radius));
    EXPECT_EQ(got.builds, c.expected.builds);
    EXPECT_EQ(got.message, c.expected.message);
  }
}

// Past the millimetre the coordinates are the arc: its length is theirs, not the radius's.
TEST_F(ArcChecksTest, BuildsTheArcFromItsCoordinatesPastTheMillimetre) {
  const AlignmentReading reading = read_alignment_file(quarter_with_radius("1387.1976"), ',');
  const Alignment& arc = built(reading).alignments.at(0).alignment;
  EXPECT_NEAR(static_cast<double>(arc.length()), 1387.183796 * kPi / 2, 1e-9);
  const PlanPoint end = testing::at(arc, arc.length());
  EXPECT_NEAR(static_cast<double>(end.x), 1387.183796, 1e-9);
  EXPECT_NEAR(static_cast<double>(end.y), -1387.183796, 1e-9);
}

// The 1e-5 share never widens the millimetre on a small radius: 1e-5 of 100 m is 1 mm.
TEST_F(ArcChecksTest, RefusesPastTheMillimetreOnASmallRadius) {
  const Outcome got =
      outcome_of(landxml("<Curve rot=\"ccw\" radius=\"100.0011\"><Start>0 0</Start>"
                         "<Center>0 -100</Center><End>100 -100</End></Curve>\n"));
  EXPECT_FALSE(got.builds);
  EXPECT_EQ(got.message, "Curve: radius 100.0011 in the file, 100.000000 from Start to Center");
}

// An arc of radius 100 from (0, 0) about (0, -100): its Center is on the left of north. A rot
// that would take it the long way round, or an End at its Start, is refused unless its length
// says which arc is meant.
TEST_F(ArcChecksTest, TakesTheLongWayRoundOnlyWhereTheLengthSaysSo) {
  struct Case {
    const char* attributes;
    const char* end;
    Outcome expected;
    double length;  // of the arc built
    double k;       // its curvature
  };
  const std::string left_on_right =
      "Curve: rot \"ccw\" turns left, but its Center is on the right of Start to End";
  const std::string right_on_left =
      "Curve: rot \"cw\" turns right, but its Center is on the left of Start to End";
  const std::string circle = "Curve: End is at its Start, which makes a whole circle (628.318531)";
  const Case cases[] = {
      {"rot=\"ccw\"", "100 -100", {true, ""}, 50 * kPi, 0.01},
      {"rot=\"ccw\"", "0 -200", {true, ""}, 100 * kPi, 0.01},  // half: the Center on the chord
      {"rot=\"cw\"", "0 -200", {true, ""}, 100 * kPi, -0.01},
      {"rot=\"cw\"",
       "100 -100",
       {false, right_on_left +
                   ": turning right is the long way round (471.238898, not 157.079633); give "
                   "its length to say which arc is meant"},
       0,
       0},
      {"rot=\"ccw\"",
       "-100 -100",
       {false, left_on_right +
                   ": turning left is the long way round (471.238898, not 157.079633); give its "
                   "length to say which arc is meant"},
       0,
       0},
      {"rot=\"ccw\" length=\"471.2389\"", "-100 -100", {true, ""}, 150 * kPi, 0.01},
      {"rot=\"ccw\" length=\"157.08\"",
       "-100 -100",
       {true, left_on_right + ": its length 157.08 gives the arc turning right"},
       50 * kPi,
       -0.01},
      {"rot=\"cw\" length=\"300\"",
       "100 -100",
       {false, right_on_left +
                   ": turning right is the long way round (471.238898, not 157.079633), and "
                   "its length 300 is neither"},
       0,
       0},
      {"rot=\"ccw\"", "0 0", {false, circle + "; give its length to say it is one"}, 0, 0},
      {"rot=\"ccw\"",
       "0.0004 0.0003",
       {false, circle + "; give its length to say it is one"},
       0,
       0},
      {"rot=\"cw\" length=\"100\"", "0 0", {false, circle + ", not its length 100"}, 0, 0},
      {"rot=\"cw\" length=\"628.3185\"", "0 0", {true, ""}, 200 * kPi, -0.01},
  };
  for (const Case& c : cases) {
    const std::string file =
        landxml("<Curve " + std::string(c.attributes) +
                "><Start>0 0</Start><Center>0 -100</Center><End>" + c.end + "</End></Curve>\n");
    SCOPED_TRACE(file);
    const Outcome got = outcome_of(file);
    EXPECT_EQ(got.builds, c.expected.builds);
    EXPECT_EQ(got.message, c.expected.message);
    if (!got.builds) continue;
    const AlignmentReading reading = read_alignment_file(file, ',');
    const AlignmentElement& arc = built(reading).alignments.at(0).alignment.part(0).element;
    EXPECT_NEAR(static_cast<double>(arc.length()), c.length, 1e-9);
    EXPECT_NEAR(static_cast<double>(arc.start_curvature()), c.k, 1e-15);
  }
}

// An arc by its PI alone is said as such, not taken for a file that lost a point.
TEST_F(ArcChecksTest, RefusesAnArcByItsPiAlone) {
  const std::string message =
      "Curve given by its PI alone, with no Start or Center: only an arc from its Start about "
      "its Center is computed";
  for (const char* points : {"<PI>0 5</PI><End>5 5</End>", "<Start>0 0</Start><PI>0 5</PI>"}) {
    SCOPED_TRACE(points);
    EXPECT_EQ(outcome_of(
                  landxml("<Curve rot=\"cw\" radius=\"100\">" + std::string(points) + "</Curve>\n"))
                  .message,
              message);
  }
}

}  // namespace
}  // namespace offset_survey::formats::arc_checks_test
