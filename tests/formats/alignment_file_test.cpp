// Alignment files made into alignments: each LandXML element kind, turning the way its rot
// says; a road of line, spiral, arc, spiral and line against a 30-digit computation; every
// fault with its line and every warning; the 1 mm of each check, in the file's unit; station
// equations; points by reference; CSV polylines; and which reader a file goes to.
#include "formats/alignment_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/alignment_readings.h"
#include "geometry/fp_env.h"

namespace offset_survey::formats::alignment_file_test {
namespace {

using testing::at;
using testing::built;
using testing::only_alignment;

constexpr double kPi = std::numbers::pi;

class AlignmentFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

// A LandXML file of one alignment "CL" at station 1000 around `geometry` (what stands inside
// CoordGeom) and `after` (what follows it in the Alignment): the Alignment is on line 5, the
// first line of `geometry` on line 7. `units` is the Units element's content.
std::string landxml(std::string_view geometry, std::string_view after = "",
                    std::string_view units = "<Metric linearUnit=\"meter\"/>",
                    std::string_view alignment_attributes = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n"
         "<Units>" +
         std::string(units) +
         "</Units>\n"
         "<Alignments>\n"
         "<Alignment name=\"CL\" staStart=\"1000\"" +
         std::string(alignment_attributes) + ">\n<CoordGeom>\n" + std::string(geometry) +
         "</CoordGeom>\n" + std::string(after) + "</Alignment>\n</Alignments>\n</LandXML>\n";
}

void expect_near(const PlanPoint& got, double x, double y, double tolerance) {
  EXPECT_NEAR(static_cast<double>(got.x), x, tolerance);
  EXPECT_NEAR(static_cast<double>(got.y), y, tolerance);
}

TEST_F(AlignmentFileTest, BuildsALineWithItsExactEndPoints) {
  const AlignmentReading reading = read_alignment_file(
      landxml("<Line><Start>5000.1 2000.3</Start><End>5000.1 2100.7</End></Line>\n"), ',');
  const AlignmentDefinition& cl = only_alignment(reading);
  EXPECT_EQ(std::get<AlignmentFile>(reading).unit, LinearUnit::meter);
  EXPECT_EQ(cl.name, "CL");
  EXPECT_EQ(cl.line, 5);
  EXPECT_EQ(cl.start_station, 1000);
  EXPECT_TRUE(cl.equations.empty());
  ASSERT_EQ(cl.alignment.size(), 1U);
  const auto& line = cl.alignment.part(0).line;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->base.xA, 5000.1);
  EXPECT_EQ(line->base.yA, 2000.3);
  EXPECT_EQ(line->base.xB, 5000.1);
  EXPECT_EQ(line->base.yB, 2100.7);
  EXPECT_NEAR(static_cast<double>(cl.alignment.length()), 100.4, 1e-12);
}

// Seen from above with north up: a ccw arc starting north bends west (y decreasing), a cw
// arc east. Expected points by hand: after turning by t on a circle of radius 100 from
// heading north, the point is (100 sin t, -/+ 100 (1 - cos t)).
TEST_F(AlignmentFileTest, BuildsArcsTurningTheWayRotSays) {
  struct Case {
    const char* curve;
    double length;
    double k0;
    double mid_x, mid_y;  // the point at half the length
  };
  const double h = 100 * std::sqrt(0.5);  // 100 sin(pi/4)
  const Case cases[] = {
      {"rot=\"ccw\"><Start>0 0</Start><Center>0 -100</Center><End>100 -100</End>", 50 * kPi, 0.01,
       100 * std::sin(kPi / 4), -(100 - h)},
      {"rot=\"cw\"><Start>0 0</Start><Center>0 100</Center><End>100 100</End>", 50 * kPi, -0.01,
       100 * std::sin(kPi / 4), 100 - h},
      // Past half a circle, as the length says: swept the way rot says, not the short way.
      {"rot=\"ccw\" radius=\"100\" length=\"471.238898\"><Start>0 0</Start>"
       "<Center>0 -100</Center><End>-100 -100</End>",
       150 * kPi, 0.01, h, -(100 + h)},
      {"rot=\"cw\" length=\"471.2389\"><Start>0 0</Start><Center>0 100</Center><End>-100 100</End>",
       150 * kPi, -0.01, h, 100 + h},
      // An End at the Start, as the length says, is a whole circle.
      {"rot=\"cw\" length=\"628.3185\"><Start>0 0</Start><Center>0 100</Center><End>0 0</End>",
       200 * kPi, -0.01, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve);
    const AlignmentReading reading =
        read_alignment_file(landxml("<Curve " + std::string(c.curve) + "</Curve>\n"), ',');
    const AlignmentDefinition& cl = only_alignment(reading);
    ASSERT_EQ(cl.alignment.size(), 1U);
    const AlignmentElement& arc = cl.alignment.part(0).element;
    EXPECT_EQ(arc.kind(), ElementKind::arc);
    EXPECT_NEAR(static_cast<double>(arc.length()), c.length, 1e-9);
    EXPECT_NEAR(static_cast<double>(arc.start_curvature()), c.k0, 1e-15);
    expect_near(at(cl.alignment, c.length / 2), c.mid_x, c.mid_y, 1e-9);
  }
}

// The clothoid of alignment_element.h's example, from straight to radius 100 in 100 m,
// turning left and mirrored to the right. The PI only gives the start direction.
TEST_F(AlignmentFileTest, BuildsASpiralFromItsStartAndPI) {
  struct Case {
    const char* spiral;
    double k1;
    double end_y;
  };
  const Case cases[] = {
      {"rot=\"ccw\"><Start>0 0</Start><PI>50 0</PI><End>97.5287688200 -16.3714047376</End>", 0.01,
       -16.37140473757005853},
      {"rot=\"cw\"><Start>0 0</Start><PI>66.67 0</PI><End>97.5287688200 16.3714047376</End>", -0.01,
       16.37140473757005853},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spiral);
    const AlignmentReading reading = read_alignment_file(
        landxml(
            "<Spiral length=\"100\" radiusStart=\"INF\" radiusEnd=\"100\" spiType=\"clothoid\" " +
            std::string(c.spiral) + "</Spiral>\n"),
        ',');
    const AlignmentDefinition& cl = only_alignment(reading);
    const AlignmentElement& clothoid = cl.alignment.part(0).element;
    EXPECT_EQ(clothoid.kind(), ElementKind::clothoid);
    EXPECT_EQ(clothoid.length(), 100);
    EXPECT_EQ(clothoid.start_curvature(), 0);
    EXPECT_NEAR(static_cast<double>(clothoid.end_curvature()), c.k1, 1e-15);
    expect_near(at(cl.alignment, 100), 97.52876882003445450, c.end_y, 1e-9);
  }
}

// Just short of a whole turn (6.25 radians) a spiral is still computed. Its end from a
// 30-digit quadrature of its turning.
TEST_F(AlignmentFileTest, BuildsASpiralOfAlmostAWholeTurn) {
  const AlignmentReading reading = read_alignment_file(
      landxml("<Spiral length=\"12.5\" radiusStart=\"INF\" radiusEnd=\"1\" rot=\"cw\">"
              "<Start>0 0</Start><PI>1 0</PI><End>3.02653919557 2.15258871884</End></Spiral>\n"),
      ',');
  const AlignmentDefinition& cl = only_alignment(reading);
  expect_near(at(cl.alignment, 12.5), 3.0265391955743397685, 2.1525887188376406727, 1e-9);
}

TEST_F(AlignmentFileTest, BuildsAnIrregularLineSkippingRepeatedPoints) {
  const AlignmentReading reading = read_alignment_file(
      landxml("<IrregularLine length=\"11\"><PntList2D>0 0 3 4 3 4 3 10</PntList2D>"
              "</IrregularLine>\n"
              "<IrregularLine><PntList3D>3 10 7 3 10 8 9 10 9</PntList3D></IrregularLine>\n"),
      ',');
  const AlignmentDefinition& cl = only_alignment(reading);
  ASSERT_EQ(cl.alignment.size(), 3U);
  EXPECT_EQ(cl.alignment.length(), 17);
  EXPECT_EQ(cl.alignment.part(1).line->base.xA, 3);
  EXPECT_EQ(cl.alignment.part(1).line->base.yB, 10);
  EXPECT_EQ(cl.alignment.part(2).line->base.xB, 9);
}

// A road: east 100 m, a clothoid into a right-hand arc of radius 250 (40 m), 50 m of the
// arc, a clothoid out of it (40 m), and 80 m straight on, with an equation 10 m into the arc.
// The coordinates were computed at 30 digits (mpmath's quadrature of each element's
// turning, every PI where the tangents at the element's ends meet) and written to 1e-9.
constexpr std::string_view kRoad =
    "<Line staStart=\"1000\" length=\"100\"><Start>5000 2000</Start><End>5000 2100</End></Line>\n"
    "<Spiral staStart=\"1100\" length=\"40\" radiusStart=\"INF\" radiusEnd=\"250\" rot=\"cw\">"
    "<Start>5000 2100</Start><PI>5000 2126.675611830</PI>"
    "<End>4998.933820853 2139.974407584</End></Spiral>\n"
    "<Curve staStart=\"1140\" length=\"50\" radius=\"250\" rot=\"cw\">"
    "<Start>4998.933820853 2139.974407584</Start><Center>4749.733394277 2119.995734092</Center>"
    "<End>4989.997253855 2189.084646233</End><PI>4996.929267200 2164.977850668</PI></Curve>\n"
    "<Spiral staStart=\"2190\" length=\"40\" radiusStart=\"250\" radiusEnd=\"INF\" rot=\"cw\">"
    "<Start>4989.997253855 2189.084646233</Start><PI>4986.310264454 2201.906534379</PI>"
    "<End>4976.913133750 2226.872154761</End></Spiral>\n"
    "<Line staStart=\"2230\" length=\"80\"><Start>4976.913133750 2226.872154761</Start>"
    "<End>4948.731195088 2301.743900655</End></Line>\n";

TEST_F(AlignmentFileTest, BuildsARoadWhoseElementsJoin) {
  const AlignmentReading reading = read_alignment_file(
      landxml(kRoad, "<StaEquation staInternal=\"1150\" staBack=\"1150\" staAhead=\"2150\"/>\n",
              "<Metric linearUnit=\"meter\"/>", " length=\"310\""),
      ',');
  const AlignmentDefinition& road = only_alignment(reading);
  ASSERT_EQ(road.alignment.size(), 5U);
  EXPECT_NEAR(static_cast<double>(road.alignment.length()), 310, 1e-8);
  // 30-digit points: 20 m into the first spiral, the middle of the arc, the end.
  expect_near(at(road.alignment, 120), 4999.866670476141992, 2119.999200014814678, 1e-6);
  expect_near(at(road.alignment, 165), 4995.694317474470585, 2164.753127448227882, 1e-6);
  expect_near(at(road.alignment, 310), 4948.731195087883294, 2301.743900654878473, 1e-6);
  const auto foot = road.alignment.nearest(4995.694317474470585, 2164.753127448227882);
  ASSERT_TRUE(std::holds_alternative<AlignmentFoot>(foot));
  EXPECT_EQ(std::get<AlignmentFoot>(foot).element, 2U);
  EXPECT_NEAR(static_cast<double>(std::get<AlignmentFoot>(foot).distance), 165, 1e-6);
  ASSERT_EQ(road.equations.size(), 1U);
  EXPECT_NEAR(static_cast<double>(road.equations[0].distance), 150, 1e-12);
  EXPECT_EQ(road.equations[0].ahead, 2150);
}

struct FaultCase {
  std::string file;
  std::int64_t line;
  std::string message;
};

void expect_faults(const std::vector<FaultCase>& cases) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.file);
    const AlignmentReading reading = read_alignment_file(c.file, ',');
    const auto* fault = std::get_if<AlignmentFileError>(&reading);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->line, c.line);
    EXPECT_EQ(fault->message, c.message);
  }
}

const std::string kLine = "<Line><Start>0 0</Start><End>100 0</End></Line>\n";

// Every fault of the geometry, at the line of the element or equation it stands on.
TEST_F(AlignmentFileTest, ReportsEachFaultWithItsLine) {
  const std::string quarter = "<Start>0 0</Start><Center>0 -100</Center>";
  const std::string spiral =
      "<Spiral length=\"100\" radiusStart=\"INF\" radiusEnd=\"100\" rot=\"ccw\">";
  const std::string spiral_points = "<Start>0 0</Start><PI>50 0</PI>";
  expect_faults({
      {landxml("<Line><Start>1 2</Start><End>1 2</End></Line>\n"), 7,
       "Line: Start and End are the same point"},
      {landxml("<Line><Start>-1e308 0</Start><End>1e308 0</End></Line>\n"), 7,
       "Line: its length is beyond the range of a double"},
      {landxml("<Curve rot=\"ccw\"><Start>0 0</Start><Center>0 0</Center><End>1 1</End></Curve>\n"),
       7, "Curve: Start is at its Center"},
      {landxml("<Curve rot=\"ccw\" radius=\"-100\">" + quarter + "<End>100 -100</End></Curve>\n"),
       7, "Curve: radius -100 is not positive"},
      {landxml("<Curve rot=\"ccw\" radius=\"100.002\">" + quarter +
               "<End>100 -100</End></Curve>\n"),
       7, "Curve: radius 100.002 in the file, 100.000000 from Start to Center"},
      {landxml("<Curve rot=\"ccw\">" + quarter + "<End>100.005 -100</End></Curve>\n"), 7,
       "Curve: End is 0.0050 from where its geometry ends"},
      {landxml(spiral + spiral_points + "<End>97.5287688200 -16.3674047376</End></Spiral>\n"), 7,
       "Spiral: End is 0.0040 from where its geometry ends"},
      {landxml("<Spiral length=\"0\" radiusStart=\"INF\" radiusEnd=\"100\" rot=\"ccw\">" +
               spiral_points + "<End>0 0</End></Spiral>\n"),
       7, "Spiral: length 0 is not positive"},
      {landxml("<Spiral length=\"-5\" radiusStart=\"INF\" radiusEnd=\"100\" rot=\"ccw\">" +
               spiral_points + "<End>0 0</End></Spiral>\n"),
       7, "Spiral: length -5 is not positive"},
      {landxml("<Spiral length=\"5\" radiusStart=\"-50\" radiusEnd=\"100\" rot=\"ccw\">" +
               spiral_points + "<End>0 0</End></Spiral>\n"),
       7, "Spiral: radiusStart -50 is not positive"},
      {landxml("<Spiral length=\"5\" radiusStart=\"INF\" radiusEnd=\"0\" rot=\"ccw\">" +
               spiral_points + "<End>0 0</End></Spiral>\n"),
       7, "Spiral: radiusEnd 0 is not positive"},
      // A transition turns by (1/radiusStart + 1/radiusEnd) / 2 * length: here 6.3 radians.
      {landxml("<Spiral length=\"12.6\" radiusStart=\"INF\" radiusEnd=\"1\" rot=\"cw\">" +
               spiral_points + "<End>0 0</End></Spiral>\n"),
       7, "Spiral: it turns by 6.3000 radians, more than a whole circle"},
      {landxml("<Spiral length=\"100\" radiusStart=\"0.01\" radiusEnd=\"0.02\" rot=\"ccw\">" +
               spiral_points + "<End>0 0</End></Spiral>\n"),
       7, "Spiral: it turns by 7500.0000 radians, more than a whole circle"},
      {landxml(spiral + "<Start>0 0</Start><PI>0 0</PI><End>97 -16</End></Spiral>\n"), 7,
       "Spiral: PI is at its Start, which gives no direction"},
      {landxml("<IrregularLine><PntList2D>5 5 5 5 5 5</PntList2D></IrregularLine>\n"), 7,
       "IrregularLine: all its points are the same point"},
      {landxml(kLine + "<Curve rot=\"ccw\"><Start>100 0.0042</Start>"
                       "<Center>100 -99.9958</Center><End>200 -99.9958</End></Curve>\n"),
       8, "Curve does not join the element before it: 0.0042 apart"},
  });
}

TEST_F(AlignmentFileTest, ReportsEachEquationFaultWithItsLine) {
  const auto equation = [](std::string_view internal) {
    return landxml(kLine,
                   "<StaEquation staAhead=\"5000\" staInternal=\"1050\"/>\n"
                   "<StaEquation staAhead=\"3000\" staInternal=\"" +
                       std::string(internal) + "\"/>\n");
  };
  const std::string range = " is not inside the alignment (1000 to 1100.000000)";
  expect_faults({
      {equation("950"), 10, "StaEquation: staInternal 950" + range},
      {equation("1000"), 10, "StaEquation: staInternal 1000" + range},
      {equation("1100"), 10, "StaEquation: staInternal 1100" + range},
      {equation("1e300"), 10, "StaEquation: staInternal 1e+300" + range},
      {equation("1050"), 10, "StaEquation: a second equation at staInternal 1050"},
  });
}

// Each check allows 1 mm, not more: a pair of cases, 0.9 mm and 1.1 mm off.
TEST_F(AlignmentFileTest, AllowsEachCheckItsMillimetre) {
  struct Case {
    std::string file;
    bool builds;
  };
  const auto joined = [](const char* y) {
    return landxml(kLine + "<Line><Start>100 " + y + "</Start><End>200 0</End></Line>\n");
  };
  // A short arc (0.01 rad), which a radius off by 1 mm moves its end by 0.01 mm only.
  const auto radius = [](const char* r) {
    return landxml("<Curve rot=\"ccw\" radius=\"" + std::string(r) +
                   "\"><Start>0 0</Start><Center>0 -100</Center><End>1 -0.005000125</End>"
                   "</Curve>\n");
  };
  const auto curve_end = [](const char* x) {
    return landxml("<Curve rot=\"ccw\"><Start>0 0</Start><Center>0 -100</Center><End>" +
                   std::string(x) + " -100</End></Curve>\n");
  };
  const auto spiral_end = [](const char* y) {
    return landxml(
        "<Spiral length=\"100\" radiusStart=\"INF\" radiusEnd=\"100\" rot=\"ccw\"><Start>0 0"
        "</Start><PI>50 0</PI><End>97.5287688200 " +
        std::string(y) + "</End></Spiral>\n");
  };
  const Case cases[] = {
      {joined("0.0009"), true},
      {joined("-0.0011"), false},
      {radius("100.0009"), true},
      {radius("99.9989"), false},
      {curve_end("100.0009"), true},
      {curve_end("99.9989"), false},
      {spiral_end("-16.3723047376"), true},
      {spiral_end("-16.3703047376"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(std::holds_alternative<AlignmentFile>(read_alignment_file(c.file, ',')), c.builds);
  }
}

// A value the file gives beside the geometry, which the geometry does not bear out, is
// reported and the file still builds: in the order of the file's lines.
TEST_F(AlignmentFileTest, WarnsOfValuesTheGeometryDoesNotBearOut) {
  const AlignmentReading reading = read_alignment_file(
      landxml("<Line staStart=\"1000\" length=\"100.5\"><Start>0 0</Start><End>100 0</End></Line>\n"
              "<Curve rot=\"ccw\" radius=\"50\" length=\"78.6\" staStart=\"1100.01\">"
              "<Start>100 0</Start><Center>100 -50</Center><End>150 -50</End></Curve>\n",
              "<StaEquation staInternal=\"1150\" staBack=\"1150.5\" staAhead=\"3000\"/>\n",
              "<Metric linearUnit=\"meter\"/>", " length=\"150\""),
      ',');
  const AlignmentFile& file = built(reading);
  struct Expected {
    std::int64_t line;
    const char* message;
  };
  const Expected expected[] = {
      {5, "Alignment: length 150 in the file, 178.539816 from its geometry"},
      {7, "Line: length 100.5 in the file, 100.000000 from its geometry"},
      {8, "Curve: length 78.6 in the file, 78.539816 from its geometry"},
      {8, "Curve: staStart 1100.01 in the file, 1100.000000 from its geometry"},
      {10, "StaEquation: staBack 1150.5 in the file, 1150.000000 from its geometry"},
  };
  ASSERT_EQ(file.warnings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(file.warnings[i].line, expected[i].line);
    EXPECT_EQ(file.warnings[i].message, expected[i].message);
  }
  ASSERT_EQ(file.alignments.size(), 1U);
}

TEST_F(AlignmentFileTest, WarnsOfNothingWithinTheMillimetre) {
  const AlignmentReading reading = read_alignment_file(
      landxml("<Line staStart=\"1000.0009\" length=\"99.9991\"><Start>0 0</Start>"
              "<End>100 0</End></Line>\n",
              "<StaEquation staInternal=\"1050\" staBack=\"1049.9991\" staAhead=\"3000\"/>\n",
              "<Metric linearUnit=\"meter\"/>", " length=\"100.0009\""),
      ',');
  EXPECT_TRUE(built(reading).warnings.empty());
}

// Equations are taken by increasing distance along, whatever their order in the file; each
// one's station back counts on from the region before it. An element's staStart at an
// equation may be the station back or ahead.
TEST_F(AlignmentFileTest, PlacesStationEquationsInOrderOfDistance) {
  const AlignmentReading reading = read_alignment_file(
      landxml("<Line staStart=\"1000\"><Start>0 0</Start><End>100 0</End></Line>\n"
              "<Line staStart=\"1100\"><Start>100 0</Start><End>200 0</End></Line>\n"
              "<Line staStart=\"5000\"><Start>200 0</Start><End>300 0</End></Line>\n"
              "<Line staStart=\"5000\"><Start>300 0</Start><End>400 0</End></Line>\n",
              "<StaEquation staInternal=\"1200\" staAhead=\"5000\"/>\n"
              "<StaEquation staInternal=\"1100\" staAhead=\"2000\"/>\n"),
      ',');
  const AlignmentFile& file = built(reading);
  // Only the last line's station is wrong: it starts 100 m after the equation ahead to 5000.
  ASSERT_EQ(file.warnings.size(), 1U);
  EXPECT_EQ(file.warnings[0].line, 10);
  EXPECT_EQ(file.warnings[0].message,
            "Line: staStart 5000 in the file, 5100.000000 from its geometry");
  const AlignmentDefinition& cl = file.alignments.at(0);
  ASSERT_EQ(cl.equations.size(), 2U);
  EXPECT_EQ(cl.equations[0].distance, 100);
  EXPECT_EQ(cl.equations[0].ahead, 2000);
  EXPECT_EQ(cl.equations[1].distance, 200);
  EXPECT_EQ(cl.equations[1].ahead, 5000);
  ASSERT_EQ(cl.marks.size(), 2U);
  EXPECT_EQ(cl.marks[0].line, 13);
  EXPECT_EQ(cl.marks[0].back, 1100);
  EXPECT_EQ(cl.marks[0].ahead, 2000);
  EXPECT_EQ(cl.marks[1].line, 12);
  EXPECT_EQ(cl.marks[1].back, 2100);
  EXPECT_EQ(cl.marks[1].ahead, 5000);
}

// The millimetre is counted in the file's unit: 0.00328 ft, 1 mm.
TEST_F(AlignmentFileTest, CountsTheMillimetreInTheFilesUnit) {
  const auto gap = [](std::string_view unit, const char* y) {
    return landxml(kLine + "<Line><Start>100 " + y + "</Start><End>200 0</End></Line>\n", "", unit);
  };
  const std::string_view feet = "<Imperial linearUnit=\"foot\"/>";
  const std::string_view millimetres = "<Metric linearUnit=\"millimeter\"/>";
  const AlignmentReading in_feet = read_alignment_file(gap(feet, "0.0030"), ',');
  EXPECT_EQ(built(in_feet).unit, LinearUnit::foot);
  const AlignmentReading in_millimetres = read_alignment_file(gap(millimetres, "0.9"), ',');
  EXPECT_EQ(built(in_millimetres).unit, LinearUnit::millimeter);
  expect_faults({
      {gap(feet, "0.0034"), 8, "Line does not join the element before it: 0.0034 apart"},
      {gap(millimetres, "1.1"), 8, "Line does not join the element before it: 1.1 apart"},
      {gap("<Metric linearUnit=\"meter\"/>", "0.0030"), 8,
       "Line does not join the element before it: 0.0030 apart"},
  });
}

// A point given by reference builds as if written in place; its faults are reported at the
// element that refers to it.
TEST_F(AlignmentFileTest, TakesPointsByReference) {
  const auto file = [](const char* end) {
    return "<LandXML>\n<CgPoints><CgPoint name=\"A\">0 0</CgPoint>\n"
           "<CgPoint name=\"B\">0 -100 12.5</CgPoint>\n<CgPoint name=\"C\">100 -100</CgPoint>\n"
           "<CgPoint name=\"D\">100.01 -100</CgPoint></CgPoints>\n"
           "<Alignments><Alignment name=\"R\" staStart=\"0\"><CoordGeom>\n"
           "<Curve rot=\"ccw\"><Start pntRef=\"A\"/><Center pntRef=\"B\"/><End pntRef=\"" +
           std::string(end) + "\"/></Curve>\n</CoordGeom></Alignment></Alignments></LandXML>\n";
  };
  const AlignmentReading reading = read_alignment_file(file("C"), ',');
  const AlignmentDefinition& r = only_alignment(reading);
  EXPECT_NEAR(static_cast<double>(r.alignment.length()), 50 * kPi, 1e-9);
  expect_faults({{file("D"), 7, "Curve: End is 0.0100 from where its geometry ends"}});
}

// ---- CSV polylines ----

TEST_F(AlignmentFileTest, ReadsAPolylineFromTheXAndYColumns) {
  const AlignmentReading reading = read_alignment_file(
      "\xEF\xBB\xBFname; Y ;X\n"
      "a;0;0\n"
      "\n"
      "b;0;0\n"
      "\"c;d\";4;3\n"
      "e;4;3\n"
      "f; 10 ;3\n",
      ';');
  const AlignmentDefinition& polyline = only_alignment(reading);
  EXPECT_EQ(std::get<AlignmentFile>(reading).unit, LinearUnit::meter);
  EXPECT_EQ(polyline.name, "");
  EXPECT_EQ(polyline.line, 1);
  EXPECT_EQ(polyline.start_station, 0);
  EXPECT_TRUE(polyline.equations.empty());
  ASSERT_EQ(polyline.alignment.size(), 2U);
  EXPECT_EQ(polyline.alignment.length(), 11);
  const auto& second = polyline.alignment.part(1).line;
  EXPECT_EQ(second->base.xA, 3);
  EXPECT_EQ(second->base.yA, 4);
  EXPECT_EQ(second->base.xB, 3);
  EXPECT_EQ(second->base.yB, 10);
}

TEST_F(AlignmentFileTest, ReportsEachPolylineFaultWithItsLine) {
  expect_faults({
      {"", 1, "no header: the file is empty"},
      {"\n  \n", 1, "no header: the file is empty"},
      {"x,z\n0,0\n", 1, "no column 'y' in the header"},
      {"\n east , north\n", 2, "no column 'x' in the header"},
      {"x,y,X\n", 1, "the column 'x' appears twice"},
      {"x,y\n0,0\n1,1,1\n", 3, "3 fields where the header has 2"},
      {"x,y\n0,0\n1,1\n1,-\n", 4, "y: not a number"},
      {"x,y\n0,0\n1,1\n1,\n", 4, "y: empty"},
      {"x,y\n0,0\n1,1\n1,1e309\n", 4, "y: beyond the double range"},
      {"x,y\n1e5120,0\n", 2, "x: beyond the double range"},
      {"x,y\n" + std::string(65, '1') + ",0\n", 2, "x: longer than 64 bytes"},
      {"x,y\n0,0\n1,1 5\n", 3, "y: not a number"},
      {"x,y\n-1e308,0\n1e308,0\n", 3, "the piece from the vertex before is too long to compute"},
      {"x,y\n5,5\n5,5\n", 3, "fewer than two distinct vertices: no polyline"},
      {"x,y\n", 1, "fewer than two distinct vertices: no polyline"},
      {"x,y\n0,0\n1,\"2\"x\n", 3, "malformed quoting"},
      {"x,y\n0,0\n1,\"2\n", 3, "the input ends inside a quoted field"},
  });
}

// ---- Which reader ----

TEST_F(AlignmentFileTest, TellsLandXmlFromCsvByItsFirstByte) {
  const std::string xml = landxml(kLine);
  // A byte-order mark and blank lines before the XML.
  EXPECT_TRUE(std::holds_alternative<AlignmentFile>(
      read_alignment_file("\xEF\xBB\xBF \t\r\n" + xml.substr(xml.find('\n') + 1), ',')));
  // The reader's own faults come with their lines.
  const AlignmentReading malformed =
      read_alignment_file(" \n<LandXML>\n<Alignments>\n</LandXML>\n", ',');
  ASSERT_TRUE(std::holds_alternative<AlignmentFileError>(malformed));
  EXPECT_EQ(std::get<AlignmentFileError>(malformed).line, 4);
  EXPECT_EQ(std::get<AlignmentFileError>(malformed).message.rfind("malformed XML: ", 0), 0U);
  expect_faults({
      {"<LandXML><Alignments/></LandXML>", 1, "LandXML: no Alignment in Alignments"},
      {"\xEF\xBB\xBFx,y\n0,0\n", 2, "fewer than two distinct vertices: no polyline"},
  });
}

}  // namespace
}  // namespace offset_survey::formats::alignment_file_test
