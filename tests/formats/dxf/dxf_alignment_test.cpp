// DXF drawings made into alignments: polylines with bulges turning each way, closed, with
// CRLF lines and repeated vertices, drawn mirrored; LINE and ARC chained whatever their order
// and direction, running the way the lines are drawn; the axes (a counter-clockwise arc turns
// left, as LandXML's ccw); every fault with its line; and which files are DXF.
#include "formats/dxf/dxf_alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "formats/alignment_readings.h"
#include "geometry/fp_env.h"

namespace offset_survey::formats::dxf_alignment_test {
namespace {

using testing::at;
using testing::built;

constexpr double kPi = std::numbers::pi;
const double kQuarter = std::tan(kPi / 8);  // the bulge of a quarter circle

class DxfAlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

using Groups = std::vector<std::pair<std::string, std::string>>;

// A DXF file whose ENTITIES section holds `groups`, each code right-aligned in 3 columns as
// AutoCAD writes them (or after `pad`, where given), lines ended by `end`. The first group's
// value is on line 6, the k-th (from 0) on line 6 + 2k.
std::string dxf(const Groups& groups, const std::string& end = "\n", const std::string& pad = "") {
  std::string text;
  const auto put = [&](const std::string& code, const std::string& value) {
    const std::string aligned = std::string(3 - std::min<std::size_t>(3, code.size()), ' ');
    text += (pad.empty() ? aligned : pad) + code + end + value + end;
  };
  put("0", "SECTION");
  put("2", "ENTITIES");
  for (const auto& [code, value] : groups) put(code, value);
  put("0", "ENDSEC");
  put("0", "EOF");
  return text;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// An LWPOLYLINE on `layer` through DXF points (easting, northing, bulge).
Groups polyline(const std::vector<std::array<double, 3>>& vertices, int flags = 0,
                const std::string& layer = "road") {
  Groups groups = {{"0", "LWPOLYLINE"},
                   {"8", layer},
                   {"90", std::to_string(vertices.size())},
                   {"70", std::to_string(flags)}};
  for (const auto& [e, n, bulge] : vertices) {
    groups.insert(groups.end(), {{"10", number(e)}, {"20", number(n)}});
    if (bulge != 0) groups.emplace_back("42", number(bulge));
  }
  return groups;
}

Groups line(double e0, double n0, double e1, double n1, const std::string& layer = "road") {
  return {{"0", "LINE"},      {"8", layer},       {"10", number(e0)},
          {"20", number(n0)}, {"11", number(e1)}, {"21", number(n1)}};
}

Groups arc(double e, double n, double radius, double from, double to,
           const std::string& layer = "road") {
  return {{"0", "ARC"},           {"8", layer},         {"10", number(e)}, {"20", number(n)},
          {"40", number(radius)}, {"50", number(from)}, {"51", number(to)}};
}

Groups joined(std::vector<Groups> parts) {
  Groups all;
  for (Groups& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void expect_near(const PlanPoint& got, double x, double y) {
  EXPECT_NEAR(static_cast<double>(got.x), x, 1e-9);
  EXPECT_NEAR(static_cast<double>(got.y), y, 1e-9);
}

// In this program's axes (x north, y east): north 100 m from the origin, a quarter circle of
// radius 100 to the left (centre (100, -100)), a quarter to the right (centre (300, -100)).
// In DXF's (east, north): (0, 0), (0, 100), (-100, 200), (-200, 300).
struct Sample {
  double distance;
  double x, y;
};
const double kRoadLength = 100 + 100 * kPi;
const std::vector<Sample> kRoad = {
    {50, 50, 0},
    {100 + 25 * kPi, 100 + 100 * std::sin(kPi / 4), -100 + 100 * std::cos(kPi / 4)},
    {100 + 50 * kPi, 200, -100},
    {100 + 75 * kPi, 300 - 100 * std::cos(kPi / 4), -100 - 100 * std::sin(kPi / 4)},
    {kRoadLength, 300, -200},
};

void expect_road(const AlignmentDefinition& road, const std::vector<double>& curvatures) {
  const Alignment& alignment = road.alignment;
  ASSERT_EQ(alignment.size(), curvatures.size());
  for (std::size_t i = 0; i < curvatures.size(); ++i)
    EXPECT_NEAR(static_cast<double>(alignment.part(i).element.start_curvature()), curvatures[i],
                1e-15);
  EXPECT_NEAR(static_cast<double>(alignment.length()), kRoadLength, 1e-9);
  for (const Sample& sample : kRoad)
    expect_near(at(alignment, sample.distance), sample.x, sample.y);
}

TEST_F(DxfAlignmentTest, ReadsPolylinesWithBulgesTurningEitherWay) {
  const Groups road =
      polyline({{0, 0, 0}, {0, 100, kQuarter}, {-100, 200, -kQuarter}, {-200, 300, 0}});
  // Drawn upside down, the polyline's x runs west and its turns the other way.
  Groups mirrored = polyline({{0, 0, 0}, {0, 100, -kQuarter}, {100, 200, kQuarter}, {200, 300, 0}});
  mirrored.insert(mirrored.end(), {{"210", "0"}, {"220", "0"}, {"230", "-1"}});
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"LF", dxf(road)},
      {"CRLF, a byte-order mark", "\xEF\xBB\xBF" + dxf(road, "\r\n")},
      {"codes after blanks and tabs", dxf(road, "\r\n", " \t ")},
      {"repeated vertices and a piece under 1 mm", dxf(polyline({{0, 0, 0},
                                                                 {0, 0, 0},
                                                                 {0, 100, 0},
                                                                 {0, 100.0004, kQuarter},
                                                                 {-100, 200, -kQuarter},
                                                                 {-200, 300, 0},
                                                                 {-200, 300, 0}}))},
      {"mirrored", dxf(mirrored)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AlignmentReading reading = read_alignment_file(c.file, ',');
    const AlignmentFile& file = built(reading);
    ASSERT_EQ(file.alignments.size(), 1U);
    EXPECT_EQ(file.alignments[0].name, "road");
    EXPECT_EQ(file.alignments[0].line, 6);
    EXPECT_EQ(file.alignments[0].start_station, 0);
    expect_road(file.alignments[0], {0, 0.01, -0.01});
  }
}

TEST_F(DxfAlignmentTest, ClosesAPolylineWhoseFlagSaysSo) {
  const AlignmentReading reading = read_alignment_file(
      dxf(polyline({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 1}}, 1 + 128)), ',');
  const AlignmentFile& file = built(reading);
  ASSERT_EQ(file.alignments.size(), 1U);
  const Alignment& square = file.alignments[0].alignment;
  ASSERT_EQ(square.size(), 4U);
  // The closing piece is the last vertex's half circle (bulge 1) back to the first.
  EXPECT_NEAR(static_cast<double>(square.length()), 30 + 5 * kPi, 1e-9);
  expect_near(at(square, square.length()), 0, 0);
  // The half circle turns left from (10, 0) to (0, 0) in DXF: about (5, 0) through (5, 5).
  expect_near(at(square, 30 + 2.5 * kPi), 5, 5);
}

TEST_F(DxfAlignmentTest, ChainsLinesAndArcsWhateverTheirOrderAndDirection) {
  const Groups north = line(0, 0, 0, 100);
  const Groups left = arc(-100, 100, 100, 0, 90);  // from (0, 100) to (-100, 200)
  // Counter-clockwise from (-200, 300) to (-100, 200): the road turns right through it.
  const Groups right = arc(-100, 300, 100, 180, 270);
  struct Case {
    const char* what;
    Groups groups;
  };
  const Case cases[] = {
      {"in order", joined({north, left, right})},
      {"the last piece first, the chain starts at its free end all the same",
       joined({north, right, left})},
      {"the far end's arc first, the chain runs the way its line is drawn all the same",
       joined({right, north, left})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AlignmentReading reading = read_alignment_file(dxf(c.groups), ',');
    const AlignmentFile& file = built(reading);
    ASSERT_EQ(file.alignments.size(), 1U);
    EXPECT_EQ(file.alignments[0].name, "road");
    expect_road(file.alignments[0], {0, 0.01, -0.01});
  }
  // A line drawn from north to south takes the road from its far end, turning the other
  // way, wherever the chain's free ends stand in the file.
  const Groups south = line(0, 100, 0, 0);
  for (const Groups& groups : {joined({south, left, right}), joined({right, south, left})}) {
    const AlignmentReading reversed = read_alignment_file(dxf(groups), ',');
    EXPECT_TRUE(built(reversed).warnings.empty());
    const Alignment& back = built(reversed).alignments.at(0).alignment;
    ASSERT_EQ(back.size(), 3U);
    EXPECT_NEAR(static_cast<double>(back.part(0).element.start_curvature()), 0.01, 1e-15);
    EXPECT_NEAR(static_cast<double>(back.part(1).element.start_curvature()), -0.01, 1e-15);
    expect_near(at(back, 0), 300, -200);
    expect_near(at(back, kRoadLength), 0, 0);
  }
}

// Lines drawn west to east, listed east one first: chainage 0 is at the west end. Drawn both
// ways, the chain runs the way most of their length is drawn, and says so at the first line
// drawn against it (a LINE is 6 groups: the second starts on line 18).
TEST_F(DxfAlignmentTest, RunsTheWayItsLinesAreDrawn) {
  struct Case {
    const char* what;
    Groups groups;
    double start_east;
    std::string warning;  // "LINE: message", empty for none
  };
  const std::string both =
      "18: LINE: drawn against the chain of layer 'road', whose LINEs are "
      "drawn both ways: the chain runs the way ";
  const Case cases[] = {
      {"all drawn east, the east one first",
       joined({line(200, 0, 350, 0), line(100, 0, 200, 0), line(0, 0, 100, 0)}), 0, ""},
      {"all drawn west", joined({line(0, 0, -100, 0), line(100, 0, 0, 0)}), 100, ""},
      {"most drawn east", joined({line(200, 0, 350, 0), line(200, 0, 100, 0), line(0, 0, 100, 0)}),
       0, both + "most of their length is drawn (250.0000 of 350.0000)"},
      {"most drawn west", joined({line(350, 0, 200, 0), line(100, 0, 200, 0), line(100, 0, 0, 0)}),
       350, both + "most of their length is drawn (250.0000 of 350.0000)"},
      {"even: the first line's way", joined({line(100, 0, 200, 0), line(100, 0, 0, 0)}), 0,
       both + "the first in the file is drawn, half of their length each way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AlignmentReading reading = read_alignment_file(dxf(c.groups), ',');
    const AlignmentFile& file = built(reading);
    expect_near(at(file.alignments.at(0).alignment, 0), 0, c.start_east);
    ASSERT_LE(file.warnings.size(), 1U);
    const std::string warning = file.warnings.empty() ? ""
                                                      : std::to_string(file.warnings[0].line) +
                                                            ": " + file.warnings[0].message;
    EXPECT_EQ(warning, c.warning);
  }
}

TEST_F(DxfAlignmentTest, ChainsManyShuffledPiecesOfSeveralLayers) {
  std::vector<Groups> pieces;
  for (int i = 0; i < 2000; ++i) {
    const double n0 = i * 10;
    pieces.push_back(i % 3 == 0 ? line(0, n0 + 10, 0, n0, "long")
                                : line(0, n0, 0, n0 + 10, "long"));
  }
  std::shuffle(pieces.begin(), pieces.end(), std::mt19937(7));
  pieces.insert(pieces.begin(), polyline({{5, 5, 0}, {6, 5, 0}}, 0, "short"));
  const AlignmentReading reading = read_alignment_file(dxf(joined(pieces)), ',');
  const AlignmentFile& file = built(reading);
  ASSERT_EQ(file.alignments.size(), 2U);
  EXPECT_EQ(file.alignments[0].name, "short");  // in the order they start in the file
  EXPECT_EQ(file.alignments[1].name, "long");
  const Alignment& chain = file.alignments[1].alignment;
  EXPECT_EQ(chain.size(), 2000U);
  EXPECT_NEAR(static_cast<double>(chain.length()), 20000, 1e-9);
  const PlanPoint start = at(chain, 0);
  const PlanPoint end = at(chain, chain.length());
  EXPECT_NEAR(static_cast<double>(std::fabs(end.x - start.x)), 20000, 1e-9);
}

// DXF's counter-clockwise arc, seen with east to the right and north up, is a left turn:
// the same chainage and offset as LandXML's rot="ccw" arc through the same points.
TEST_F(DxfAlignmentTest, ACounterClockwiseArcTurnsLeftAsLandXmlsCcw) {
  const AlignmentReading drawn = read_alignment_file(dxf(arc(-100, 100, 100, 0, 90)), ',');
  const AlignmentReading given = read_alignment_file(
      "<LandXML><Alignments><Alignment name=\"road\" staStart=\"0\"><CoordGeom>"
      "<Curve rot=\"ccw\"><Start>100 0</Start><Center>100 -100</Center><End>200 -100</End>"
      "</Curve></CoordGeom></Alignment></Alignments></LandXML>",
      ',');
  const Alignment& dxf_arc = built(drawn).alignments.at(0).alignment;
  const Alignment& xml_arc = built(given).alignments.at(0).alignment;
  for (const auto& [x, y] : {std::pair{110.0, 5.0}, {150.0, -40.0}, {180.0, -95.0}}) {
    SCOPED_TRACE(x);
    const auto a = dxf_arc.nearest(x, y);
    const auto b = xml_arc.nearest(x, y);
    ASSERT_TRUE(std::holds_alternative<AlignmentFoot>(a));
    ASSERT_TRUE(std::holds_alternative<AlignmentFoot>(b));
    EXPECT_NEAR(static_cast<double>(std::get<AlignmentFoot>(a).distance),
                static_cast<double>(std::get<AlignmentFoot>(b).distance), 1e-9);
    EXPECT_NEAR(static_cast<double>(std::get<AlignmentFoot>(a).offset),
                static_cast<double>(std::get<AlignmentFoot>(b).offset), 1e-9);
  }
  EXPECT_GT(dxf_arc.part(0).element.start_curvature(), 0);
}

// An angle counts in whole turns however large it is written: 1e21 degrees is 280 and
// -1e21 is 80, exactly, and the ARC's sweep agrees with its ends.
TEST_F(DxfAlignmentTest, AnArcsAnglesCountInWholeTurnsHoweverLarge) {
  const struct {
    double from, to, same_from;
  } cases[] = {{1e21, 90, 280}, {-1e21, 90, 80}, {90, 1e21, 90}};
  for (const auto& [from, to, same_from] : cases) {
    SCOPED_TRACE(from);
    const AlignmentReading large = read_alignment_file(dxf(arc(-100, 100, 100, from, to)), ',');
    const AlignmentReading small =
        read_alignment_file(dxf(arc(-100, 100, 100, same_from, std::fmod(to, 360.0))), ',');
    const Alignment& got = built(large).alignments.at(0).alignment;
    const Alignment& want = built(small).alignments.at(0).alignment;
    EXPECT_NEAR(static_cast<double>(got.length()), static_cast<double>(want.length()), 1e-9);
    const PlanPoint end = at(want, want.length());
    expect_near(at(got, got.length()), static_cast<double>(end.x), static_cast<double>(end.y));
  }
}

TEST_F(DxfAlignmentTest, ReportsEachFaultWithItsLine) {
  struct Fault {
    const char* what;
    std::string file;
    std::int64_t line;
    std::string message;
  };
  Groups tilted = line(0, 0, 0, 1);
  tilted[0].second = "ARC";
  const std::vector<Fault> faults = {
      {"a gap of 2 mm", dxf(joined({line(0, 0, 0, 100), line(0, 100.002, 0, 200)})), 18,
       "LINE: does not join the chain of layer 'road': 0.0020 from its end (a gap, or a second "
       "chain)"},
      {"a second chain", dxf(joined({line(0, 0, 0, 100), line(50, 0, 50, 100)})), 18,
       "LINE: does not join the chain of layer 'road': 50.0000 from its end (a gap, or a "
       "second chain)"},
      {"a branch",
       dxf(joined({line(0, 0, 0, 100), line(0, 100, 0, 200), arc(100, 100, 100, 90, 180)})), 30,
       "ARC: three ends of layer 'road' meet within 1 mm: a branch, where one chain was expected"},
      {"a branch within 1 mm, in separate cells",
       dxf(joined({line(0, 0, 0, 100), line(0, 100.0009, 0, 200), line(0.0009, 100, 9, 100)})), 30,
       "LINE: three ends of layer 'road' meet within 1 mm: a branch, where one chain was expected"},
      {"a coordinate that is not a number", dxf({{"0", "LWPOLYLINE"}, {"10", "1,5"}}), 8,
       "LWPOLYLINE: group 10 \"1,5\" is not a number"},
      {"a value beyond the range", dxf({{"0", "LINE"}, {"11", "1e999"}}), 8,
       "LINE: group 11 \"1e999\" is beyond the range of a double"},
      {"a vertex without its northing", dxf({{"0", "LWPOLYLINE"}, {"10", "1"}, {"10", "2"}}), 8,
       "LWPOLYLINE: a vertex without its group 20"},
      {"a line without its end", dxf({{"0", "LINE"}, {"10", "1"}, {"20", "2"}, {"21", "3"}}), 6,
       "LINE: no group 11"},
      {"an arc of no radius", dxf(arc(0, 0, 0, 0, 90)), 6, "ARC: radius 0 is not positive"},
      {"an arc on a tilted plane", dxf({{"0", "ARC"}, {"210", "1"}, {"230", "0"}}), 8,
       "ARC: its extrusion is not vertical: it is not drawn on the plan"},
      {"a code that is no integer", "0\nSECTION\n2\nENTITIES\nten\n1\n", 5,
       "a group code of 1 to 4 digits was expected here"},
      {"a code without its value", "0\nSECTION\n2\nENTITIES\n0", 5,
       "group code 0 is the last line: its value is missing"},
      {"two alignments on one layer",
       dxf(joined({line(0, 0, 0, 100), polyline({{9, 0, 0}, {9, 5, 0}}, 0, "other"),
                   polyline({{1, 0, 0}, {1, 5, 0}})})),
       34,
       "a second alignment on layer 'road', whose first starts at line 6: a layer names one "
       "alignment"},
      {"no entity", dxf({{"0", "CIRCLE"}, {"40", "5"}}), 0,
       "no LWPOLYLINE, LINE or ARC of 1 mm or more in its ENTITIES"},
      {"only pieces under 1 mm",
       dxf(joined({line(0, 0, 0, 0.0009), polyline({{1, 1, 0}, {1, 1, 0}})})), 0,
       "no LWPOLYLINE, LINE or ARC of 1 mm or more in its ENTITIES"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    const AlignmentReading reading = read_dxf_alignments(fault.file);
    ASSERT_TRUE(std::holds_alternative<AlignmentFileError>(reading));
    EXPECT_EQ(std::get<AlignmentFileError>(reading).line, fault.line);
    EXPECT_EQ(std::get<AlignmentFileError>(reading).message, fault.message);
  }
}

TEST_F(DxfAlignmentTest, TellsDxfByItsFirstGroup) {
  struct Case {
    std::string text;
    bool dxf;
  };
  const Case cases[] = {
      {"0\nSECTION\n", true},
      {"\xEF\xBB\xBF\r\n  \r\n  0\r\nSECTION\r\n", true},
      {"\t0 \nSECTION\n", true},
      {"0\nSECTIONS\n", false},
      {"999\ncomment\n0\nSECTION\n", false},
      {"x,y\n0,0\n", false},
      {"0,SECTION\n", false},
      {"<LandXML/>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_dxf(c.text), c.dxf);
  }
}

}  // namespace
}  // namespace offset_survey::formats::dxf_alignment_test
