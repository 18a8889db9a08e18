// A sketch of an alignment as a user's viewer shows it: written by the sketch in memory,
// rendered by rsvg-convert and read back by its pixels, and checked by xmllint. The arcs
// must bend the way the geometry turns (an SVG arc's flags drawn the other way bend it to
// the other side of its chord) and the points must lie on their own sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "io/buffered_writer.h"
#include "sketch/picture_pixels.h"
#include "sketch/sketch.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::sketch_alignment_render_test {
namespace {

using sketch::Sketch;
using sketch::SketchPoint;

constexpr double kPi = std::numbers::pi;

struct Page {
  double x = 0;
  double y = 0;
};

// Where the plan lies on the page, read from the alignment's path: its start (plan (0, 0))
// from the first move, the scale from the first arc's radius on the page and `radius` on
// the plan. North is up: sx = sx0 + y·scale, sy = sy0 - x·scale.
struct PageOfPlan {
  Page origin;
  double scale = 0;
  Page operator()(double x, double y) const { return {origin.x + y * scale, origin.y - x * scale}; }
};

std::optional<PageOfPlan> page_of_plan(const std::string& svg, double radius) {
  const std::string start = "class=\"alignment\" stroke=\"#333333\" stroke-width=\"1.5\" d=\"M";
  const auto at = svg.find(start);
  if (at == std::string::npos) return std::nullopt;
  PageOfPlan page;
  if (std::sscanf(svg.c_str() + at + start.size(), "%lf %lf", &page.origin.x, &page.origin.y) != 2)
    return std::nullopt;
  const auto arc = svg.find('A', at + start.size());
  double page_radius = 0;
  if (arc == std::string::npos || std::sscanf(svg.c_str() + arc + 1, "%lf", &page_radius) != 1)
    return std::nullopt;
  page.scale = page_radius / radius;
  return page;
}

// Whether a pixel within `reach` of (x, y) is inked by the alignment's dark grey stroke (or
// anything darker), white and the light band being far lighter.
bool inked_near(const Image& image, Page at, int reach) {
  const auto cx = static_cast<long>(std::lround(at.x));
  const auto cy = static_cast<long>(std::lround(at.y));
  for (long row = cy - reach; row <= cy + reach; ++row) {
    for (long column = cx - reach; column <= cx + reach; ++column) {
      if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= image.height ||
          static_cast<std::size_t>(column) >= image.width) {
        continue;
      }
      const std::uint8_t* pixel = &image.rgb[(static_cast<std::size_t>(row) * image.width +
                                              static_cast<std::size_t>(column)) *
                                             3];
      if (pixel[0] < 0x90 && pixel[1] < 0x90 && pixel[2] < 0x90) return true;
    }
  }
  return false;
}

// The centre of the pixels of `colour`, a side's marker colour, within 8 units of `at`, if
// there are more than 10 of them.
std::optional<Page> marker_near(const Image& image, Page at, const Rgb& colour) {
  double sum_x = 0;
  double sum_y = 0;
  std::size_t count = 0;
  for (long row = std::lround(at.y) - 8; row <= std::lround(at.y) + 8; ++row) {
    for (long column = std::lround(at.x) - 8; column <= std::lround(at.x) + 8; ++column) {
      if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= image.height ||
          static_cast<std::size_t>(column) >= image.width) {
        continue;
      }
      if (!image.is(static_cast<std::size_t>(column), static_cast<std::size_t>(row), colour)) {
        continue;
      }
      sum_x += static_cast<double>(column) + 0.5;
      sum_y += static_cast<double>(row) + 0.5;
      ++count;
    }
  }
  if (count <= 10) return std::nullopt;
  return Page{sum_x / static_cast<double>(count), sum_y / static_cast<double>(count)};
}

void write_sketch(const Sketch& sketch, const std::string& path) {
  std::string svg;
  io::BufferedWriter out(svg);
  sketch.write(out);
  out.flush();
  write_file(path, svg);
}

// An S: a quarter circle of radius 100 turning left from north at (0, 0), to (100, -100)
// heading west, then one turning right, to (200, -200) heading north, then a transition
// out of that curve. A point 30 left of the first arc's middle, one 30 right of the second's.
// (Drawn with either arc's sweep flag the other way, each arc's middle lies where its mirror
// image across its chord is checked to be empty.)
TEST(SketchRendered, DrawsArcsBendingAsTheyTurnAndPointsOnTheirSides) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const double r = 100;
  const double s = std::sqrt(0.5);
  std::vector<AlignmentPart> parts;
  parts.push_back({*AlignmentElement::arc({0, 0, 1, 0}, r * kPi / 2, 1 / r), nullptr});
  parts.push_back({*AlignmentElement::arc({100, -100, 0, -1}, r * kPi / 2, -1 / r), nullptr});
  parts.push_back({*AlignmentElement::clothoid({200, -200, 1, 0}, 100, -1 / r, 0), nullptr});
  const ElementPoint clothoid_middle = parts[2].element.point_at(50);
  formats::AlignmentDefinition definition{
      "S", 1, Alignment(std::move(parts)), 0, {{r * kPi / 2, 500}}, {}, {}};
  Sketch sketch("s.csv");
  SketchPoint left;
  left.id = "L";
  left.alignment = sketch.add_alignment(definition);
  left.left = true;
  // The first arc's middle: its centre (0, -100) and 45 degrees round, 30 further out.
  left.foot_x = r * s;
  left.foot_y = -r + r * s;
  left.x = (r - 30) * s;
  left.y = -r + (r - 30) * s;
  sketch.add(left);
  SketchPoint right = left;
  right.id = "R";
  // The second arc's middle: its centre (200, -100), north of its start, and 45 degrees
  // round from it.
  right.foot_x = 200 - r * s;
  right.foot_y = -100 - r * s;
  right.x = 200 - (r + 30) * s;
  right.y = -100 - (r + 30) * s;
  sketch.add(right);

  const TempFolder folder;
  write_sketch(sketch, folder / "s.svg");
  EXPECT_TRUE(parses(xmllint, folder / "s.svg"));
  const std::string svg = read_file(folder / "s.svg");
  const auto page = page_of_plan(svg, r);
  ASSERT_TRUE(page) << "no alignment path with an arc";
  Image image;
  render_file(rsvg, folder / "s.svg", image);
  if (HasFatalFailure()) return;

  // Each arc's middle is drawn, and its mirror image across the chord is not.
  struct Bend {
    const char* what;
    Page middle;
    Page mirrored;
  };
  const Bend bends[] = {
      {"left", (*page)(r * s, -r + r * s), (*page)(r - r * s, -r * s)},
      {"right", (*page)(200 - r * s, -100 - r * s), (*page)(100 + r * s, -200 + r * s)},
  };
  for (const Bend& bend : bends) {
    SCOPED_TRACE(bend.what);
    EXPECT_TRUE(inked_near(image, bend.middle, 1));
    EXPECT_FALSE(inked_near(image, bend.mirrored, 3));
  }
  EXPECT_TRUE(inked_near(
      image,
      (*page)(static_cast<double>(clothoid_middle.x), static_cast<double>(clothoid_middle.y)), 1));
  // The markers where the points are: left of the first arc, inside its bend; right of the
  // second, outside it.
  for (const SketchPoint* point : {&left, &right}) {
    SCOPED_TRACE(std::string(point->id));
    const Page wanted = (*page)(point->x, point->y);
    const auto found = marker_near(image, wanted, point->left ? kLeftMarker : kRightMarker);
    ASSERT_TRUE(found) << "no marker drawn";
    EXPECT_NEAR(found->x, wanted.x, 1);
    EXPECT_NEAR(found->y, wanted.y, 1);
  }
#endif
}

// An alignment of 10,000 elements (a line, an arc and a clothoid each time, the arc
// turning left and right in turn) is a document xmllint reads.
TEST(SketchRendered, AnAlignmentOfTenThousandElementsIsWellFormed) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  std::vector<AlignmentPart> parts;
  ElementStart start{5000, 2000, 1, 1};
  const auto next = [&](AlignmentElement element) {
    const ElementPoint end = element.point_at(element.length());
    start = {static_cast<double>(end.x), static_cast<double>(end.y), static_cast<double>(end.tx),
             static_cast<double>(end.ty)};
    parts.push_back({element, nullptr});
  };
  for (int i = 0; parts.size() < 10'000; ++i) {
    const double k = (i % 2 == 0 ? 1 : -1) / 300.0;
    next(*AlignmentElement::line(start, 80));
    next(*AlignmentElement::arc(start, 60, k));
    if (parts.size() < 10'000) next(*AlignmentElement::clothoid(start, 50, k, 0));
  }
  formats::AlignmentDefinition definition{"long", 1, Alignment(std::move(parts)), 0, {}, {}, {}};
  Sketch sketch("long.csv");
  sketch.add_alignment(definition);
  const TempFolder folder;
  write_sketch(sketch, folder / "long.svg");
  EXPECT_TRUE(parses(xmllint, folder / "long.svg"));
}

}  // namespace
}  // namespace offset_survey::testing::sketch_alignment_render_test
