// What the sketch marks, as a user's viewer shows it: the alignment's key points where its
// elements meet, each point filled in the colour of its side, the base lines told apart by
// their points' outlines, staked points joined to their designs in the colour of the check,
// and the box of rows refused; each through the real binary, rendered by rsvg-convert and
// read back by its pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sketch/picture_pixels.h"
#include "sketch/plan_svg.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::sketch_marks_test {
namespace {

constexpr Rgb kKeyPoint{0x6a, 0x3d, 0x9a};
constexpr Rgb kWithin{0x2c, 0xa0, 0x2c};
constexpr Rgb kOutside{0xd6, 0x27, 0x28};
constexpr Rgb kUnjudged{0x55, 0x55, 0x55};
constexpr Rgb kSecondOutline{0xe3, 0x77, 0xc2};

// The README's book along examples/road.xml.
const std::string kAlong =
    "point,description,chainage,offset,side\n"
    "1,kerb,1050,3.5,left\n2,kerb,1050,3.5,right\n3,lamp post,1180,6.2,left\n"
    "4,kerb,1250,3.5,right\n5,manhole,1325,0,left\n6,lamp post,1450,6.2,right\n";

// Whether the pixel is `colour`, or `colour` over white at half or more of its opacity, as
// the edge of a line that covers part of a pixel is drawn.
bool looks(const Image& image, std::size_t column, std::size_t row, const Rgb& colour) {
  const std::uint8_t* pixel = &image.rgb[(row * image.width + column) * 3];
  std::size_t deepest = 0;  // the channel farthest from white
  for (std::size_t i = 1; i < 3; ++i) {
    if (colour[i] < colour[deepest]) deepest = i;
  }
  const double depth = 255.0 - colour[deepest];
  if (depth < 1) return image.is(column, row, colour);
  const double a = (255.0 - pixel[deepest]) / depth;
  if (a < 0.5 || a > 1.02) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(pixel[i] - (255.0 - a * (255.0 - colour[i]))) > 12) return false;
  }
  return true;
}

// Pixels that look `colour` within `reach` of (x, y).
std::size_t pixels_near(const Image& image, double x, double y, long reach, const Rgb& colour) {
  std::size_t count = 0;
  for (long row = std::lround(y) - reach; row <= std::lround(y) + reach; ++row) {
    for (long column = std::lround(x) - reach; column <= std::lround(x) + reach; ++column) {
      if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= image.height ||
          static_cast<std::size_t>(column) >= image.width) {
        continue;
      }
      if (looks(image, static_cast<std::size_t>(column), static_cast<std::size_t>(row), colour)) {
        ++count;
      }
    }
  }
  return count;
}

// The mean column of the pixels of `colour` in the rows above `below`; -1 for none.
double mean_column(const Image& image, const Rgb& colour, std::size_t below) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t row = 0; row < std::min(below, image.height); ++row) {
    for (std::size_t column = 0; column < image.width; ++column) {
      if (image.is(column, row, colour)) {
        sum += static_cast<double>(column);
        ++count;
      }
    }
  }
  return count < 10 ? -1 : sum / static_cast<double>(count);
}

// The top of the group `id`, from its transform.
double group_top(const std::string& svg, const std::string& id) {
  const std::string start = "<g id=\"" + id + "\" transform=\"translate(";
  const auto at = svg.find(start);
  double x = 0;
  double y = -1;
  if (at != std::string::npos) std::sscanf(svg.c_str() + at + start.size(), "%lf %lf", &x, &y);
  return y;
}

#if OFFSET_SURVEY_HAVE_PNG
void render(const std::string& rsvg, const TempFolder& folder, Image& image) {
  render_file(rsvg, folder / "plan.svg", image);
}
#endif

// Each joint of the README's road is marked where its elements meet, by a diamond of its
// own colour, and named with its kind and station.
TEST(SketchMarks, KeyPointsAreMarkedWhereTheirElementsMeet) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  const TempFolder folder;
  const std::string svg = sketch_of(folder, {"--alignment", kRoad}, kAlong);
  EXPECT_EQ(plan_words(plan_texts(svg), "key-point"),
            (std::vector<std::string>{"TS 1150.00", "SC 1200.00", "CS 1300.00", "ST 1350.00"}));
  // The page of the plan from the alignment's first element, 150 m east from (1000, 2000).
  const auto alignment = path_numbers(svg, "<path class=\"alignment\"", 4);
  ASSERT_EQ(alignment.size(), 1u);
  ASSERT_EQ(alignment[0].size(), 4u);
  const double x0 = alignment[0][0];
  const double y0 = alignment[0][1];
  const double scale = (alignment[0][2] - x0) / 150;
  const double plan[][2] = {
      {1000, 2150}, {1001.6655, 2199.95}, {1031.0209, 2294.8481}, {1057.8502, 2337.014}};
  const auto diamonds = path_numbers(svg, "<path class=\"key-point\"", 8);
  ASSERT_EQ(diamonds.size(), 4u);
  Image image;
  render(rsvg, folder, image);
  if (HasFatalFailure()) return;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(diamonds[i].size(), 8u);
    const double cx = (diamonds[i][0] + diamonds[i][4]) / 2;
    const double cy = (diamonds[i][1] + diamonds[i][5]) / 2;
    EXPECT_NEAR(cx, x0 + (plan[i][1] - 2000) * scale, 0.05);
    EXPECT_NEAR(cy, y0 - (plan[i][0] - 1000) * scale, 0.05);
    EXPECT_GT(pixels_near(image, cx, cy, 4, kKeyPoint), 8u);
  }
#endif
}

// A point left of its line is blue, one right of it orange, on the page and in the key.
TEST(SketchMarks, PointsAreFilledInTheColourOfTheirSide) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  const TempFolder folder;
  // AB to the north: left is west, right is east, each 100 m from the line.
  const std::string svg = sketch_of(folder, {"--base=0,0,100,0"},
                                    "point,chainage,offset,side\nW,50,100,left\nE,50,100,right\n");
  Image image;
  render(rsvg, folder, image);
  if (HasFatalFailure()) return;
  const auto legend = static_cast<std::size_t>(group_top(svg, "legend"));
  const double middle = static_cast<double>(image.width) / 2;
  const double left = mean_column(image, kLeftMarker, legend);
  const double right = mean_column(image, kRightMarker, legend);
  ASSERT_GE(left, 0) << "no left marker";
  ASSERT_GE(right, 0) << "no right marker";
  EXPECT_LT(left, middle - 200);
  EXPECT_GT(right, middle + 200);
  // The key below the legend shows both.
  const double marks = group_top(svg, "marks");
  ASSERT_GT(marks, 0);
  std::size_t key_left = 0;
  std::size_t key_right = 0;
  for (auto row = static_cast<std::size_t>(marks); row < image.height; ++row) {
    for (std::size_t column = 0; column < 60; ++column) {
      if (image.is(column, row, kLeftMarker)) ++key_left;
      if (image.is(column, row, kRightMarker)) ++key_right;
    }
  }
  EXPECT_GT(key_left, 10u);
  EXPECT_GT(key_right, 10u);
#endif
}

// Two base lines: the points of the second are outlined in the second colour, those of the
// first not, and the legend shows each line's outline.
TEST(SketchMarks, SeveralBaseLinesAreToldApartByTheirPointsOutlines) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  const TempFolder folder;
  const std::string svg = sketch_of(folder, {},
                                    "point,xa,ya,xb,yb,chainage,offset,side\n"
                                    "P,0,0,100,0,50,10,left\nQ,0,300,100,300,50,10,left\n");
  const std::vector<PlanMarker> markers = plan_markers(svg, "<g class=\"left\"");
  ASSERT_EQ(markers.size(), 2u);
  const auto legend = svg.find("<g id=\"legend\"");
  ASSERT_NE(legend, std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#000000\" stroke-width=\"1.5\"/>", legend), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#e377c2\" stroke-width=\"1.5\"/>", legend), std::string::npos);
  Image image;
  render(rsvg, folder, image);
  if (HasFatalFailure()) return;
  EXPECT_EQ(pixels_near(image, markers[0].cx, markers[0].cy, 5, kSecondOutline), 0u);
  EXPECT_GT(pixels_near(image, markers[1].cx, markers[1].cy, 5, kSecondOutline), 8u);
  EXPECT_GT(pixels_near(image, markers[1].cx, markers[1].cy, 1, kLeftMarker), 4u);
#endif
}

// 500 m north from the origin, stations from 0.
const std::string kStraightRoad =
    "<LandXML><Alignments><Alignment name=\"r\" staStart=\"0\"><CoordGeom>\n"
    "<Line><Start>0 0</Start><End>500 0</End></Line></CoordGeom>\n"
    "</Alignment></Alignments></LandXML>\n";

// P1 staked 30 m beyond its design, P2 a centimetre off: with a tolerance the first's line
// is red and the second's dot green; without one both grey.
TEST(SketchMarks, StakedPointsAreJoinedToTheirDesignInTheColourOfTheCheck) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  const std::string book =
      "point,chainage,offset,side,x,y\nP1,100,5,left,130,-5\nP2,300,5,right,300.01,5\n";
  struct Case {
    const char* what;
    std::vector<std::string> tolerance;
    int status;
    Rgb far;
    Rgb near;
    const char* key;
  };
  const Case cases[] = {
      {"a tolerance", {"--stake-tolerance", "0.05"}, 1, kOutside, kWithin, "outside the tolerance"},
      {"none", {}, 0, kUnjudged, kUnjudged, "no tolerance given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const std::string road = written(folder, "road.xml", kStraightRoad);
    std::vector<std::string> arguments{"--alignment", road, "--as-staked"};
    arguments.insert(arguments.end(), c.tolerance.begin(), c.tolerance.end());
    ProgramRun run;
    const std::string svg = sketch_of(folder, arguments, book, &run);
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::vector<PlanMarker> design = plan_markers(svg, "<g class=\"left\"");
    const std::vector<PlanMarker> other = plan_markers(svg, "<g class=\"right\"");
    ASSERT_EQ(design.size(), 1u);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(svg.find(c.key), std::string::npos);
    Image image;
    render(rsvg, folder, image);
    if (HasFatalFailure()) return;
    // Halfway up the 30 m line from P1's design (north is up), and P2's dot at its design.
    const double scale = 800.0 / 500;  // the larger extent, 500 m, is drawn 800 units long
    EXPECT_GT(pixels_near(image, design[0].cx, design[0].cy - 15 * scale, 2, c.far), 3u);
    EXPECT_GT(pixels_near(image, other[0].cx, other[0].cy, 1, c.near), 5u);
  }
#endif
}

// The rows a run refused are listed in a framed box below the legend, the first dozen by
// line, id and what was said, then counted; a run that stops lists the row it stopped at.
TEST(SketchMarks, RefusedRowsAreListedInABox) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  std::string book = "point,chainage,offset,side\nA,10,5,left\n";
  for (int i = 1; i <= 14; ++i) book += "B" + std::to_string(i) + ",x,5,left\n";
  book += "C,20,5,right\n";
  {
    const TempFolder folder;
    ProgramRun run;
    const std::string svg = sketch_of(folder, {"--base=0,0,100,0", "--keep-going"}, book, &run);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(plan_markers(svg, "<g class=\"").size(), 2u) << "A and C only";
    const auto box = svg.find("<g id=\"refused\"");
    ASSERT_NE(box, std::string::npos);
    std::vector<std::string> texts;
    for (auto at = svg.find("<text", box); at < svg.find("</g>", box);
         at = svg.find("<text", at + 1)) {
      const auto open_end = svg.find('>', at);
      texts.push_back(svg.substr(open_end + 1, svg.find("</text>", open_end) - open_end - 1));
    }
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[0], "14 rows refused and not drawn: line, point, why");
    EXPECT_EQ(texts[1], "line 3, B1: chainage: not a number: &apos;x&apos;");
    EXPECT_EQ(texts[12], "line 14, B12: chainage: not a number: &apos;x&apos;");
    EXPECT_EQ(texts[13], "and 2 more");
    Image image;
    render(rsvg, folder, image);
    if (HasFatalFailure()) return;
    // Its red frame, below everything else.
    const double top = group_top(svg, "refused");
    ASSERT_GT(top, group_top(svg, "legend"));
    EXPECT_GT(pixels_near(image, 16 + 40, top, 2, kOutside), 4u);
  }
  const TempFolder folder;
  const std::string svg = sketch_of(folder, {"--base=0,0,100,0"}, book);
  EXPECT_NE(svg.find(">1 row refused and not drawn: line, point, why</text>"), std::string::npos);
  EXPECT_NE(svg.find(">line 3, B1: chainage: not a number: &apos;x&apos;</text>"),
            std::string::npos);
#endif
}

}  // namespace
}  // namespace offset_survey::testing::sketch_marks_test
