// The longitudinal section (--profile-sketch FILE) through the real offset-survey-batch
// binary: its points, vertices and key points found where their stations and heights put
// them through the scale its own axes print, its colours as rsvg-convert renders them, and
// what a run with it says, writes and refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "sketch/picture_pixels.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::profile_section_test {
namespace {

// A straight alignment from (0, 0) east to (0, 400), stations 0 to 400, and its profile:
// grades +2% and -2% over a parabola of 100 at 200, so that 150 is at 103, 200 at 103.5 and
// 300 at 102.
constexpr std::string_view kAlignment = "x,y\n0,0\n0,400\n";
constexpr std::string_view kProfile = "chainage,height,length\n0,100,\n200,104,100\n400,100,\n";

// The number in `element`'s attribute `name`, NaN without one.
double attribute(std::string_view element, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const auto at = element.find(key);
  if (at == std::string_view::npos) return NAN;
  return std::strtod(std::string(element.substr(at + key.size())).c_str(), nullptr);
}

// Each element of `svg` whose class is `cls`, from its "<" to its text's end.
std::vector<std::string> elements(const std::string& svg, std::string_view cls) {
  std::vector<std::string> found;
  const std::string key = "class=\"" + std::string(cls) + "\"";
  for (auto at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const auto begin = svg.rfind('<', at);
    const auto end = svg.find('\n', at);
    found.push_back(svg.substr(begin, end - begin));
  }
  return found;
}

// The text between an element's ">" and "</".
std::string text_of(const std::string& element) {
  const auto begin = element.find('>') + 1;
  return element.substr(begin, element.find("</", begin) - begin);
}

// The page of the section as its own ticks print it: a station's x, a height's y.
struct PrintedScale {
  double x0 = 0, per_station = 0, y0 = 0, per_height = 0;
  double x(double station) const { return x0 + station * per_station; }
  double y(double height) const { return y0 + height * per_height; }
};

// The line through the first and last tick of class `cls`, by their attribute `axis`.
void fit(const std::string& svg, std::string_view cls, std::string_view axis, double& at_zero,
         double& per_unit) {
  const auto ticks = elements(svg, cls);
  ASSERT_GE(ticks.size(), 2U) << cls;
  const double v1 = std::stod(text_of(ticks.front()));
  const double v2 = std::stod(text_of(ticks.back()));
  const double p1 = attribute(ticks.front(), axis);
  const double p2 = attribute(ticks.back(), axis);
  per_unit = (p2 - p1) / (v2 - v1);
  at_zero = p1 - v1 * per_unit;
}

PrintedScale printed_scale(const std::string& svg) {
  PrintedScale scale;
  fit(svg, "station-tick", "x", scale.x0, scale.per_station);
  fit(svg, "height-tick", "y", scale.y0, scale.per_height);
  return scale;
}

struct Place {
  double station = 0;
  double height = 0;
};

// The circles of class `cls` are at `places` in their order, through the printed scale.
void expect_circles_at(const std::string& svg, std::string_view cls,
                       const std::vector<Place>& places) {
  const PrintedScale scale = printed_scale(svg);
  const auto circles = elements(svg, cls);
  ASSERT_EQ(circles.size(), places.size()) << cls;
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(circles[i]);
    EXPECT_NEAR(attribute(circles[i], "cx"), scale.x(places[i].station), 0.03);
    EXPECT_NEAR(attribute(circles[i], "cy"), scale.y(places[i].height), 0.03);
  }
}

struct Mode {
  const char* what;
  std::vector<std::string> arguments;
  std::string book;
  std::vector<Place> points;  // drawn at the measured height where there is one
};

// Forward at the design height with its crossfall, inverse at z or else the design height,
// as staked at the staked z over the design station, and the setting-out list.
TEST(ProfileSection, DrawsPointsAndVerticesWhereTheirStationsAndHeightsAre) {
  const std::vector<Mode> modes = {
      {"forward",
       {},
       "point,chainage,offset,side,crossfall\nP1,50,0,left,\nP2,200,0,left,\nP3,300,5,left,-2\n",
       {{50, 101}, {200, 103.5}, {300, 101.9}}},
      {"inverse",
       {"--inverse"},
       "point,x,y,z\nS1,0,50,101.05\nS2,0,300,101.9\nS3,0,200,\n",
       {{50, 101.05}, {300, 101.9}, {200, 103.5}}},
      {"as staked",
       {"--as-staked"},
       "point,chainage,offset,side,x,y,z\nK1,100,0,left,0.01,100.02,102.03\n",
       {{100, 102.03}}},
      {"setting-out list", {"--every", "150"}, "", {{0, 100}, {150, 103}, {300, 102}, {400, 100}}},
  };
  const TempFolder folder;
  const std::string alignment = written(folder, "a.csv", kAlignment);
  const std::string profile = written(folder, "p.csv", kProfile);
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.what);
    std::vector<std::string> arguments{"--alignment", alignment,          "--profile",
                                       profile,       "--profile-sketch", folder / "s.svg"};
    arguments.insert(arguments.end(), mode.arguments.begin(), mode.arguments.end());
    if (!mode.book.empty()) arguments.push_back(written(folder, "book.csv", mode.book));
    const ProgramRun run = run_batch(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = read_file(folder / "s.svg");
    expect_circles_at(svg, "point", mode.points);
    expect_circles_at(svg, "pvi", {{0, 100}, {200, 104}, {400, 100}});
  }
}

// The exaggeration printed is the one drawn, and round; the vertices and grades carry their
// numbers.
TEST(ProfileSection, PrintsItsExaggerationVerticesAndGrades) {
  const TempFolder folder;
  const ProgramRun run =
      run_batch({"--alignment", written(folder, "a.csv", kAlignment), "--profile",
                 written(folder, "p.csv", kProfile), "--profile-sketch", folder / "s.svg",
                 written(folder, "b.csv", "chainage,offset,side\n10,0,left\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(folder / "s.svg");
  const PrintedScale scale = printed_scale(svg);
  const std::string subtitle = text_of(elements(svg, "subtitle").at(0));
  int factor = 0;
  ASSERT_EQ(std::sscanf(subtitle.c_str(), "vertical scale exaggerated %d", &factor), 1) << subtitle;
  EXPECT_EQ(subtitle.substr(subtitle.find(std::to_string(factor)), 5),
            std::to_string(factor) + "\xC3\x97;");
  EXPECT_NEAR(-scale.per_height / scale.per_station, factor, 1e-3 * factor);
  EXPECT_TRUE(factor == 1 || factor == 2 || factor == 5 || factor == 10 || factor == 20 ||
              factor == 50 || factor == 100)
      << factor;
  std::vector<std::string> texts;
  for (const auto& kind : {"pvi-label", "grade"}) {
    for (const std::string& element : elements(svg, kind)) texts.push_back(text_of(element));
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"PVI 0.00", "100.000", "PVI 200.00", "104.000", "L 100",
                                      "PVI 400.00", "100.000", "+2.000%", "-2.000%"}));
}

// 300 m north from station 1000: at 1100 the stations jump ahead to 1150, at 1200 (shown
// 1250) back to 1180; the profile counts on from 1000 regardless.
constexpr std::string_view kEquations = R"(<?xml version="1.0"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
  <Units><Metric linearUnit="meter"/></Units>
  <Alignments><Alignment name="E" staStart="1000" length="300">
    <CoordGeom><Line><Start>0 0</Start><End>300 0</End></Line></CoordGeom>
    <StaEquation staInternal="1100" staAhead="1150"/>
    <StaEquation staInternal="1200" staBack="1250" staAhead="1180"/>
    <Profile name="E"><ProfAlign name="Design"><PVI>1000 100</PVI><PVI>1300 106</PVI></ProfAlign></Profile>
  </Alignment></Alignments>
</LandXML>
)";

struct Keys {
  const char* what;
  std::string alignment;  // the file's text, or empty for the README's road
  std::string book;
  std::vector<std::pair<std::string, double>> marks;  // text, continuous station
  std::vector<Place> points;
};

// The key points (and station equations) stand on the station axis at their continuous
// stations, named by the stations a book shows; the points are at the continuous stations
// of theirs.
TEST(ProfileSection, MarksTheKeyPointsAndEquationsOfTheAlignment) {
  const std::vector<Keys> cases = {
      {"the README's road",
       "",
       "chainage,offset,side\n1100,0,left\n",
       {{"start 1000.00", 1000},
        {"TS 1150.00", 1150},
        {"SC 1200.00", 1200},
        {"CS 1300.00", 1300},
        {"ST 1350.00", 1350},
        {"end 1500.00", 1500}},
       {{1100, 54}}},
      {"station equations",
       std::string(kEquations),
       "chainage,offset,side,region\n1160,0,left,\n1240,0,left,2\n1240,0,left,3\n",
       {{"start 1000.00", 1000},
        {"1100.00 = 1150.00", 1100},
        {"1250.00 = 1180.00", 1200},
        {"end 1280.00", 1300}},
       {{1110, 102.2}, {1190, 103.8}, {1260, 105.2}}},
  };
  for (const Keys& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const std::string alignment = c.alignment.empty() ? OFFSET_SURVEY_SOURCE_DIR
                                      "/examples/road-profile.xml"
                                                      : written(folder, "e.xml", c.alignment);
    const ProgramRun run = run_batch({"--alignment", alignment, "--profile-sketch",
                                      folder / "s.svg", written(folder, "b.csv", c.book)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = read_file(folder / "s.svg");
    const PrintedScale scale = printed_scale(svg);
    const auto keys = elements(svg, "key");
    ASSERT_EQ(keys.size(), c.marks.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(text_of(keys[i]), c.marks[i].first);
      double x = 0;
      ASSERT_EQ(std::sscanf(keys[i].c_str() + keys[i].find("translate(") + 10, "%lf", &x), 1);
      // The upright text's baseline stands a third of its font right of its place.
      EXPECT_NEAR(x - 3.5, scale.x(c.marks[i].second), 0.03) << keys[i];
    }
    expect_circles_at(svg, "point", c.points);
  }
}

// The README's section of the as-built shots: what the program draws of them today is the
// committed picture.
TEST(ProfileSection, ReadmePictureIsWhatTheProgramDraws) {
  const std::string readme = read_file(OFFSET_SURVEY_SOURCE_DIR "/README.md");
  const std::string heading = "`as-built.csv`:\n\n```text\n";
  const auto begin = readme.find(heading);
  ASSERT_NE(begin, std::string::npos) << "the README's as-built.csv example is not found";
  EXPECT_NE(readme.find("](docs/profile-section.svg)"), std::string::npos) << "no image link";
  const auto book_begin = begin + heading.size();
  const auto book_end = readme.find("```\n", book_begin);
  ASSERT_NE(book_end, std::string::npos);

  const TempFolder folder;
  const ProgramRun run = run_batch(
      {"--alignment", OFFSET_SURVEY_SOURCE_DIR "/examples/road-profile.xml", "--inverse",
       "--crossfall", "-2.5", "--decimals", "3", "--profile-sketch", folder / "profile-section.svg",
       written(folder, "as-built.csv", readme.substr(book_begin, book_end - book_begin))});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(folder / "profile-section.svg"),
            read_file(OFFSET_SURVEY_SOURCE_DIR "/docs/profile-section.svg"))
      << "docs/profile-section.svg is not what the program draws: write it anew with the "
         "README's command, as docs/profile-section.svg";
}

}  // namespace
}  // namespace offset_survey::testing::profile_section_test
