// Each point on its side of its base line, north up, and the north arrow, as a user's viewer
// shows them: the sketch through the real offset-survey-batch binary, rendered by
// rsvg-convert and read back by its pixels. The markers' fills, #1f77b4 on the left and
// #ff7f0e on the right, and the north arrow's, #0b3d2e, are the picture's documented
// colours; nothing else is drawn in them but the key to the marks below the legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "sketch/picture_pixels.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::sketch_sides_test {
namespace {

constexpr Rgb kNorthArrow{0x0b, 0x3d, 0x2e};

#if OFFSET_SURVEY_HAVE_PNG
// The sketch of `book` (with `arguments`) as rsvg-convert renders it, and its SVG text.
void render(const std::string& rsvg, const std::vector<std::string>& arguments,
            const std::string& book, Image& image, std::string* svg = nullptr) {
  const TempFolder folder;
  std::vector<std::string> all = arguments;
  all.push_back("--sketch=" + folder / "plan.svg");
  const ProgramRun run = run_batch(all, book);
  ASSERT_EQ(run.status, 0) << run.err;
  if (svg != nullptr) *svg = read_file(folder / "plan.svg");
  render_file(rsvg, folder / "plan.svg", image);
}
#endif

// Where the legend begins, from its group's transform: the rows of the page above it.
std::size_t legend_top(const std::string& svg) {
  const std::string start = "<g id=\"legend\" transform=\"translate(";
  const auto at = svg.find(start);
  if (at == std::string::npos) return std::string::npos;
  double x = 0;
  double y = 0;
  if (std::sscanf(svg.c_str() + at + start.size(), "%lf %lf", &x, &y) != 2) return 0;
  return static_cast<std::size_t>(y);
}

enum class Half { left, right, upper, lower };

TEST(Sketch, DrawsEachPointOnItsSideNorthUp) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  // One point 100 m from a 100 m base line: the point lies at one edge of the plan and the
  // line at the other, so its marker is in the half of the picture its side points to.
  struct Case {
    const char* what;
    const char* base;
    const char* side;
    Half half;
  };
  const Case cases[] = {
      {"AB to the north, left is west", "--base=0,0,100,0", "left", Half::left},
      {"AB to the north, right is east", "--base=0,0,100,0", "right", Half::right},
      {"AB to the south, left is east", "--base=100,0,0,0", "left", Half::right},
      {"AB to the south, right is west", "--base=100,0,0,0", "right", Half::left},
      {"AB to the east, left is north", "--base=0,0,0,100", "left", Half::upper},
      {"AB to the east, right is south", "--base=0,0,0,100", "right", Half::lower},
      {"AB to the west, left is south", "--base=0,100,0,0", "left", Half::lower},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    std::string svg;
    render(rsvg, {c.base}, std::string("chainage,offset,side\n50,100,") + c.side + "\n", image,
           &svg);
    if (HasFatalFailure()) return;
    double sum_column = 0;
    double sum_row = 0;
    std::size_t count = 0;
    const std::size_t plan_rows = std::min(image.height, legend_top(svg));
    ASSERT_LT(plan_rows, image.height) << "no legend";
    for (std::size_t row = 0; row < plan_rows; ++row) {
      for (std::size_t column = 0; column < image.width; ++column) {
        if (!image.is(column, row, std::string_view(c.side) == "left" ? kLeftMarker : kRightMarker))
          continue;
        sum_column += static_cast<double>(column);
        sum_row += static_cast<double>(row);
        ++count;
      }
    }
    ASSERT_GT(count, 10u) << "no marker drawn";
    const double column = sum_column / static_cast<double>(count);
    const double row = sum_row / static_cast<double>(count);
    const double middle_column = static_cast<double>(image.width) / 2;
    const double middle_row = static_cast<double>(image.height) / 2;
    switch (c.half) {
      case Half::left: EXPECT_LT(column, middle_column - 200); break;
      case Half::right: EXPECT_GT(column, middle_column + 200); break;
      case Half::upper: EXPECT_LT(row, middle_row - 200); break;
      case Half::lower: EXPECT_GT(row, middle_row + 200); break;
    }
  }

  // The north arrow: an arrowhead, narrow at the top and wide at the bottom, at the top.
  Image image;
  render(rsvg, {"--base=0,0,100,0"}, "chainage,offset,side\n50,10,left\n", image);
  if (HasFatalFailure()) return;
  std::vector<std::size_t> widths;  // of each row that has the arrow's colour
  std::size_t first_row = 0;
  for (std::size_t row = 0; row < image.height; ++row) {
    std::size_t width = 0;
    for (std::size_t column = 0; column < image.width; ++column) {
      if (image.is(column, row, kNorthArrow)) ++width;
    }
    if (width > 0 && widths.empty()) first_row = row;
    if (width > 0) widths.push_back(width);
  }
  ASSERT_GE(widths.size(), 20u) << "no north arrow drawn";
  EXPECT_LT(first_row, image.height / 4);
  const auto widest = std::max_element(widths.begin(), widths.end());
  EXPECT_GT(widest - widths.begin(), static_cast<std::ptrdiff_t>(widths.size() / 2));
  EXPECT_LT(3 * widths.front(), *widest);
#endif
}

}  // namespace
}  // namespace offset_survey::testing::sketch_sides_test
