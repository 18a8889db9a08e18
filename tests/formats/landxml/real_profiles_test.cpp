// Design profiles as real exports write them, read as the program reads them: an Aplitop MDT
// export kept beside the tests (files/UT_Align_1.xml, with its source and licence), and the
// habits of the exports that could not be kept, each in a small file of its shape:
//   - InfraModel files from 3D-Win sign a CircCurve's radius + for a sag and - for a crest, a
//     railway export writes it + for both: the grades alone decide;
//   - 3D-System's converter may write a PVI at each end of an arc, rounded to 6 decimals, so
//     an arc can overrun the PVI before or after it by a rounding;
//   - a railway export with a station equation gives its profile in continuous stations
//     across it, and writes the equation with a namespace prefix and no staBack;
//   - OpenRoads Designer begins the first curve at the first PVI and ends the last at the
//     last, and runs the profile on past the alignment's end, here in US survey feet.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "formats/alignment_file.h"
#include "formats/alignment_readings.h"
#include "geometry/fp_env.h"

namespace offset_survey::formats::real_profiles_test {
namespace {

using testing::built;
using testing::only_alignment;

class RealProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

std::string kept_file(std::string_view name) {
  const std::string path = std::string(OFFSET_SURVEY_LANDXML_FILES) + "/" + std::string(name);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double height(const DesignProfile& profile, Ext station) {
  const auto height = profile.profile.height_at(station);
  EXPECT_TRUE(height.has_value()) << static_cast<double>(station);
  return static_cast<double>(height.value_or(0));
}

TEST_F(RealProfilesTest, AnAplitopExportGivesItsAlignmentAndItsProfileWithNoWarning) {
  const AlignmentReading reading = read_alignment_file(kept_file("UT_Align_1.xml"), ',');
  const AlignmentFile& file = built(reading);
  EXPECT_EQ(file.unit, LinearUnit::meter);
  EXPECT_TRUE(file.warnings.empty()) << file.warnings.front().message;
  ASSERT_EQ(file.alignments.size(), 1U);
  const AlignmentDefinition& road = file.alignments[0];
  EXPECT_EQ(road.name, "Horizontal");
  EXPECT_EQ(road.line, 13);
  EXPECT_EQ(road.start_station, 0);
  EXPECT_TRUE(road.equations.empty());
  ASSERT_EQ(road.profiles.size(), 1U);
  const DesignProfile& vertical = road.profiles[0];
  EXPECT_EQ(vertical.name, "Vertical");
  EXPECT_EQ(vertical.line, 88);
  EXPECT_EQ(vertical.profile.first_station(), 0);
  EXPECT_EQ(vertical.profile.last_station(), 507.067);
  // The first parabola, 129.487 long, reaches back to 14.2565, past the grade's middle; its
  // vertex is rounded by an eighth of its length times the change of grade.
  const double in = 6.2 / 79;
  const double out = -26.0 / 388;
  EXPECT_NEAR(height(vertical, 79), 372 + 129.487 * (out - in) / 8, 1e-9);
  EXPECT_NEAR(height(vertical, 14.2565), 365.8 + 14.2565 * in, 1e-9);
}

// One alignment "CL", a line north from the origin `length` long, from station `start`;
// `between` follows the geometry (an equation, the profiles), `unit` is the linear unit.
std::string export_of(double start, double length, std::string_view between,
                      std::string_view unit = "<Metric linearUnit=\"meter\"/>") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n"
         "<Units>" +
         std::string(unit) + "</Units>\n<Alignments>\n<Alignment name=\"CL\" staStart=\"" +
         std::to_string(start) + "\">\n<CoordGeom>\n<Line><Start>0 0</Start><End>" +
         std::to_string(length) + " 0</End></Line>\n</CoordGeom>\n" + std::string(between) +
         "</Alignment>\n</Alignments>\n</LandXML>\n";
}

// Grades of -1% and +1% about a vertex at 100: a circle of radius 2000 tangent to both runs
// 20 along each (2000 tan(atan 0.01)), and passes over the vertex, a sag, 2000 (sec - 1) of
// the half turn above it: the secant of atan 0.01 is sqrt(1.0001).
const double kSagRise = 2000 * (std::sqrt(1.0001) - 1);

TEST_F(RealProfilesTest, TheSignOfARadiusIsNotReadTheGradesDecideCrestAndSag) {
  // A sag at 100, a crest at 200, signed as 3D-Win signs them, as a railway export does (+
  // both), and the other way about.
  const auto profile = [](std::string_view name, std::string_view sag, std::string_view crest) {
    return "<ProfAlign name=\"" + std::string(name) + "\">\n<PVI>0 10</PVI>\n" +
           "<CircCurve length=\"39.998667\" radius=\"" + std::string(sag) +
           "\">100 9</CircCurve>\n<CircCurve length=\"39.998667\" radius=\"" + std::string(crest) +
           "\">200 10</CircCurve>\n<PVI>300 9</PVI>\n</ProfAlign>\n";
  };
  const AlignmentReading reading = read_alignment_file(
      export_of(0, 300,
                "<Profile>\n" + profile("3D-Win", "2000.000000", "-2000.000000") +
                    profile("rail", "2000", "2000") + profile("inverted", "-2000", "2000") +
                    "</Profile>\n"),
      ',');
  const AlignmentDefinition& cl = only_alignment(reading);
  ASSERT_EQ(cl.profiles.size(), 3U);
  for (const DesignProfile& p : cl.profiles) {
    SCOPED_TRACE(p.name);
    EXPECT_NEAR(height(p, 100), 9 + kSagRise, 1e-9);
    EXPECT_NEAR(height(p, 200), 10 - kSagRise, 1e-9);
    EXPECT_NEAR(height(p, 150), 9.5, 1e-12);  // on the grade between
  }
}

TEST_F(RealProfilesTest, PvisWrittenAtAnArcsEndsAreTakenWhereTheArcOverrunsThemByARounding) {
  // The tangent points are 100 -+ 19.999000075, written 80.001000 and 119.999000: the arc
  // begins 0.07 micrometres before the PVI before it and ends as far after the PVI after it.
  const AlignmentReading reading = read_alignment_file(
      export_of(0, 200,
                "<Profile staStart=\"0.000000\">\n<ProfAlign name=\"test_road\">\n"
                "<PVI>0.000000 10.000000</PVI>\n<PVI>80.001000 9.199990</PVI>\n"
                "<CircCurve length=\"39.998667\" radius=\"2000.000000\">100.000000 9.000000"
                "</CircCurve>\n<PVI>119.999000 9.199990</PVI>\n<PVI>200.000000 10.000000</PVI>\n"
                "</ProfAlign>\n</Profile>\n"),
      ',');
  const AlignmentDefinition& cl = only_alignment(reading);
  ASSERT_EQ(cl.profiles.size(), 1U);
  const DesignProfile& road = cl.profiles[0];
  EXPECT_NEAR(height(road, 100), 9 + kSagRise, 1e-9);
  // At each of those PVIs: on its grade, and turning with it.
  for (const auto& [pvi, grade] : {std::pair{80.001, -0.01}, std::pair{119.999, 0.01}}) {
    SCOPED_TRACE(pvi);
    EXPECT_NEAR(height(road, pvi), 9.19999, 1e-9);
    EXPECT_NEAR(static_cast<double>(*road.profile.grade_at(pvi)), grade, 1e-9);
  }
}

TEST_F(RealProfilesTest, AProfileRunsInContinuousStationsAcrossAStationEquation) {
  // From -153.1, the stations begin anew at 5350 at 500 along (continuous station 346.9); the
  // profile's stations run on to 846.9 regardless.
  const AlignmentReading reading = read_alignment_file(
      export_of(-153.1, 1000,
                "<landxml:StaEquation xmlns:landxml=\"http://www.landxml.org/schema/LandXML-1.2\""
                " staAhead=\"5350\" staInternal=\"346.9\"/>\n<Profile>\n"
                "<ProfAlign name=\"Asse_Prf\">\n<PVI>-153.09999999999999 5</PVI>\n"
                "<PVI>346.9 5</PVI>\n<PVI>846.9 10</PVI>\n</ProfAlign>\n</Profile>\n"),
      ',');
  const AlignmentDefinition& cl = only_alignment(reading);
  ASSERT_EQ(cl.equations.size(), 1U);
  EXPECT_NEAR(static_cast<double>(cl.equations[0].distance), 500, 1e-9);
  EXPECT_EQ(cl.equations[0].ahead, 5350);
  ASSERT_EQ(cl.profiles.size(), 1U);
  const DesignProfile& rail = cl.profiles[0];
  EXPECT_NEAR(static_cast<double>(rail.profile.last_station()), 846.9, 1e-12);
  EXPECT_NEAR(height(rail, 596.9), 7.5, 1e-12);
  EXPECT_FALSE(rail.profile.height_at(5350 + 250).has_value());
}

TEST_F(RealProfilesTest, CurvesFromTheFirstPviToTheLastAndAProfilePastTheAlignmentAreTaken) {
  // In US survey feet, the alignment from 1000 to 1250, its profile from 1000 to 1300: a
  // parabola over the first 200 and one over the last 20 (written as 346.27753265136721 long
  // is written, the halves a rounding either side of the ends).
  const AlignmentReading reading = read_alignment_file(
      export_of(1000, 250,
                "<Profile>\n<ProfAlign name=\"PR\">\n<PVI>1000 100</PVI>\n"
                "<ParaCurve length=\"200.00000000000003\">1100 102</ParaCurve>\n"
                "<ParaCurve length=\"19.999999999999996\">1290 104</ParaCurve>\n"
                "<PVI>1300 104</PVI>\n</ProfAlign>\n</Profile>\n",
                "<Imperial linearUnit=\"USSurveyFoot\"/>"),
      ',');
  const AlignmentDefinition& cl = only_alignment(reading);
  ASSERT_EQ(cl.profiles.size(), 1U);
  const DesignProfile& pr = cl.profiles[0];
  EXPECT_EQ(pr.profile.first_station(), 1000);
  EXPECT_EQ(pr.profile.last_station(), 1300);
  EXPECT_NEAR(height(pr, 1000), 100, 1e-9);
  EXPECT_NEAR(height(pr, 1300), 104, 1e-9);
  // The first parabola from +2% to +0.52632% (2 over 190), its middle 200 (g2 - g1) / 8 off.
  EXPECT_NEAR(height(pr, 1100), 102 + 200 * (2.0 / 190 - 0.02) / 8, 1e-9);
}

}  // namespace
}  // namespace offset_survey::formats::real_profiles_test
