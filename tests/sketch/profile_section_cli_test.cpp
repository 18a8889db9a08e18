// What a user of --profile-sketch sees: the section as rsvg-convert renders it (cut red,
// fill blue, the profile's curve drawn as a curve), the results unchanged beside it, what it
// counts and leaves out, the safe XML of the book's texts, and each refusal with its message
// and status, before anything is written.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "sketch/picture_pixels.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::profile_section_cli_test {
namespace {

constexpr std::string_view kAlignment = "x,y\n0,0\n0,400\n";
constexpr std::string_view kProfile = "chainage,height,length\n0,100,\n200,104,100\n400,100,\n";
// S1 5 cm above the design (cut), S2 10 cm below (fill).
constexpr std::string_view kMeasured = "point,x,y,z\nS1,0,50,101.05\nS2,0,300,101.9\n";

// Two alignments, A with a profile and B without.
constexpr std::string_view kTwoAlignments = R"(<?xml version="1.0"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
  <Units><Metric linearUnit="meter"/></Units>
  <Alignments>
    <Alignment name="A" staStart="0" length="500">
      <CoordGeom><Line><Start>0 0</Start><End>0 500</End></Line></CoordGeom>
      <Profile name="A"><ProfAlign name="Design"><PVI>0 100</PVI><PVI>400 104</PVI></ProfAlign></Profile>
    </Alignment>
    <Alignment name="B" staStart="0" length="100">
      <CoordGeom><Line><Start>50 0</Start><End>50 100</End></Line></CoordGeom>
    </Alignment>
  </Alignments>
</LandXML>
)";

double attribute(std::string_view element, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const auto at = element.find(key);
  if (at == std::string_view::npos) return NAN;
  return std::strtod(std::string(element.substr(at + key.size())).c_str(), nullptr);
}

std::vector<std::string> circles(const std::string& svg, std::string_view cls) {
  std::vector<std::string> found;
  const std::string key = "<circle class=\"" + std::string(cls) + "\"";
  for (auto at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    found.push_back(svg.substr(at, svg.find("/>", at) - at));
  }
  return found;
}

std::string caption(const std::string& svg) {
  const std::string key = "class=\"caption\"";
  const auto begin = svg.find('>', svg.find(key)) + 1;
  return svg.substr(begin, svg.find("</text>", begin) - begin);
}

#if OFFSET_SURVEY_HAVE_PNG
bool near_colour(const Image& image, double x, double y, const Rgb& colour, int reach) {
  for (long row = std::lround(y) - reach; row <= std::lround(y) + reach; ++row) {
    for (long column = std::lround(x) - reach; column <= std::lround(x) + reach; ++column) {
      if (image.is(static_cast<std::size_t>(column), static_cast<std::size_t>(row), colour))
        return true;
    }
  }
  return false;
}
#endif

// The marker of a point above its design is red, below it blue, each where its circle is;
// the profile is the crest's parabola (103.375 at 175, 103.5 at 200), not the lines between
// the vertices, and a vertex's marker is open.
TEST(ProfileSectionPicture, ShowsCutAndFillAndTheCurve) {
#if !OFFSET_SURVEY_HAVE_PNG
  GTEST_SKIP() << "built without libpng";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  const TempFolder folder;
  const ProgramRun run =
      run_batch({"--alignment", written(folder, "a.csv", kAlignment), "--profile",
                 written(folder, "p.csv", kProfile), "--inverse", "--profile-sketch",
                 folder / "s.svg", written(folder, "b.csv", kMeasured)});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(folder / "s.svg");
  Image image;
  render_file(rsvg, folder / "s.svg", image);
  const auto points = circles(svg, "point");
  ASSERT_EQ(points.size(), 2U);
  constexpr Rgb kCut{0xd6, 0x27, 0x28};
  constexpr Rgb kFill{0x1f, 0x77, 0xb4};
  EXPECT_TRUE(near_colour(image, attribute(points[0], "cx"), attribute(points[0], "cy"), kCut, 1));
  EXPECT_TRUE(near_colour(image, attribute(points[1], "cx"), attribute(points[1], "cy"), kFill, 1));
  // The page of stations and heights, from the vertices at (0, 100) and (200, 104).
  const auto pvis = circles(svg, "pvi");
  ASSERT_EQ(pvis.size(), 3U);
  const double x0 = attribute(pvis[0], "cx");
  const double y0 = attribute(pvis[0], "cy");
  const double across = (attribute(pvis[1], "cx") - x0) / 200;
  const double up = (attribute(pvis[1], "cy") - y0) / 4;
  constexpr Rgb kGreen{0x2c, 0xa0, 0x2c};
  EXPECT_TRUE(near_colour(image, x0 + 175 * across, y0 + 3.375 * up, kGreen, 1));
  EXPECT_TRUE(near_colour(image, x0 + 200 * across, y0 + 3.5 * up, kGreen, 1));
  EXPECT_FALSE(near_colour(image, x0 + 175 * across, y0 + 3.5 * up, kGreen, 1));
  EXPECT_TRUE(image.is(static_cast<std::size_t>(std::lround(x0 + 200 * across)),
                       static_cast<std::size_t>(std::lround(y0 + 4 * up)), {0xff, 0xff, 0xff}));
#endif
}

// The option adds a file and nothing else: the results and messages are the run's without it.
TEST(ProfileSectionRun, LeavesTheResultsAsTheyAre) {
  const TempFolder folder;
  const std::vector<std::string> run_without{"--alignment", written(folder, "a.csv", kAlignment),
                                             "--profile",   written(folder, "p.csv", kProfile),
                                             "--inverse",   written(folder, "b.csv", kMeasured)};
  std::vector<std::string> run_with = run_without;
  run_with.insert(run_with.begin(), {"--profile-sketch", folder / "s.svg"});
  const ProgramRun plain = run_batch(run_without);
  const ProgramRun drawn = run_batch(run_with);
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.out, plain.out);
  EXPECT_EQ(drawn.err, plain.err);
  EXPECT_NE(read_file(folder / "s.svg").find("</svg>"), std::string::npos);
}

// What is not drawn is counted: a point beyond the profile, one along another alignment. The
// book's ids are text, never markup.
TEST(ProfileSectionRun, CountsWhatItLeavesOutAndEscapesIds) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  const ProgramRun run = run_batch(
      {"--alignment", written(folder, "two.xml", kTwoAlignments), "--alignment-name", "A",
       "--profile-sketch", folder / "s.svg",
       written(folder, "b.csv",
               "point,alignment,chainage,offset,side\n<b>&,A,100,0,left\nP2,A,450,0,left\n"
               "P3,B,50,0,left\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(parses(xmllint, folder / "s.svg"));
  const std::string svg = read_file(folder / "s.svg");
  EXPECT_EQ(circles(svg, "point").size(), 1U);
  EXPECT_NE(svg.find(">&lt;b&gt;&amp;</text>"), std::string::npos);
  EXPECT_EQ(caption(svg),
            "1 point drawn; 1 point without a design height not drawn; 1 point along other "
            "alignments not drawn");
}

// A run that cannot be made leaves the section it would have replaced as it was.
TEST(ProfileSectionRun, FailedRunKeepsTheOldSection) {
  const TempFolder folder;
  const std::string section = written(folder, "s.svg", "old");
  const ProgramRun run =
      run_batch({"--alignment", written(folder, "a.csv", kAlignment), "--profile",
                 written(folder, "p.csv", kProfile), "--profile-sketch", section,
                 written(folder, "b.csv", "point,offset\nP1,3\n")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(read_file(section), "old");
}

// After a million points the section draws no more, says so once and counts them; beyond
// 5,000 it writes no ids.
TEST(ProfileSectionRun, StopsAddingPointsAfterAMillion) {
  const TempFolder folder;
  std::string book = "chainage,offset,side\n";
  for (int i = 0; i <= 1'000'000; ++i) book += "10,0,left\n";
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = {"--alignment",
                       written(folder, "a.csv", kAlignment),
                       "--profile",
                       written(folder, "p.csv", kProfile),
                       "--profile-sketch",
                       folder / "s.svg",
                       written(folder, "big.csv", book)};
  options.stdout_path = "/dev/null";
  options.time_limit = std::chrono::seconds(300);
  const ProgramRun run = run_program(options);
  EXPECT_EQ(run.err,
            "offset-survey-batch: --profile-sketch: more than 1000000 points; the section shows "
            "the first 1000000\n");
  EXPECT_EQ(run.status, 0);
  const std::string svg = read_file(folder / "s.svg");
  EXPECT_EQ(circles(svg, "point").size(), 1'000'000U);
  EXPECT_EQ(svg.find("class=\"label\""), std::string::npos);
  EXPECT_EQ(caption(svg), "1000000 points drawn; 1 more not drawn; no ids beyond 5000 points");
}

struct Refusal {
  const char* what;
  std::vector<std::string> arguments;  // "{}" is the folder's path, "BOOK" the book's
  std::string message;
};

// Each refusal is status 2 with its message, and writes nothing.
TEST(ProfileSectionRun, RefusesWhatItCannotDraw) {
  const TempFolder folder;
  const std::string book = written(folder, "b.csv", "chainage,offset,side\n10,0,left\n");
  const std::string alignment = written(folder, "a.csv", kAlignment);
  const std::string profile = written(folder, "p.csv", kProfile);
  const std::string two = written(folder, "two.xml", kTwoAlignments);
  const std::string section = folder / "s.svg";
  const std::vector<Refusal> refusals = {
      {"base lines",
       {"--base=0,0,0,100", "--profile-sketch", section, book},
       "--profile-sketch: base lines have no design profile; give --alignment with a profile"},
      {"no profile",
       {"--alignment", alignment, "--profile-sketch", section, book},
       "--profile-sketch: the alignment has no design profile; give one with --profile"},
      {"several alignments",
       {"--alignment", two, "--profile-sketch", section, book},
       "--profile-sketch: the alignment file holds several alignments; give --alignment-name to "
       "say whose section to draw"},
      {"named without profile",
       {"--alignment", two, "--alignment-name", "B", "--profile-sketch", section, book},
       "--profile-sketch: alignment 'B' has no design profile; give one with --profile"},
      {"standard output",
       {"--alignment", alignment, "--profile", profile, "--profile-sketch", "-", book},
       "--profile-sketch: standard output carries the results; give the section a file name"},
      {"the book",
       {"--alignment", alignment, "--profile", profile, "--profile-sketch", book, book},
       "--profile-sketch: will not write over '" + book + "': it is the field book"},
      {"the sketch",
       {"--alignment", alignment, "--profile", profile, "--sketch", section, "--profile-sketch",
        section, book},
       "--profile-sketch: will not write over '" + section + "': it is the --sketch file"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    const ProgramRun run = run_batch(refusal.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "offset-survey-batch: " + refusal.message + "\n");
    EXPECT_EQ(read_file(book), "chainage,offset,side\n10,0,left\n");
    EXPECT_FALSE(std::filesystem::exists(section));
  }
}

}  // namespace
}  // namespace offset_survey::testing::profile_section_cli_test
