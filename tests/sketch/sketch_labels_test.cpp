// Room for the sketch's texts in memory: the occupancy grid's boxes and segments at the
// edges of its 64-bit words, and where a label goes around its marker.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "sketch/sketch_labels.h"

namespace offset_survey::sketch::sketch_labels_test {
namespace {

TEST(OccupancyGrid, BoxesThatOverlapMeetAndBoxesThatTouchDoNot) {
  struct Case {
    const char* what;
    Box occupied;
    Box asked;
    bool free;
  };
  const Case cases[] = {
      {"apart", {10, 10, 20, 20}, {30, 10, 40, 20}, true},
      {"touching at a whole unit", {10, 10, 20, 20}, {20, 10, 30, 20}, true},
      {"touching below", {10, 10, 20, 20}, {10, 20, 20, 30}, true},
      {"overlapping by a tenth", {10, 10, 20, 20}, {19.9L, 10, 30, 20}, false},
      {"inside", {10, 10, 20, 20}, {12, 12, 13, 13}, false},
      {"around", {12, 12, 13, 13}, {10, 10, 20, 20}, false},
      // Cells are whole units: boxes in one cell meet though they do not overlap.
      {"in one cell, apart", {10, 10, 10.4L, 11}, {10.6L, 10, 11, 11}, false},
      {"across a word's end", {63.5L, 5, 64.5L, 6}, {64, 5, 65, 6}, false},
      {"in the next word", {0, 5, 64, 6}, {64, 5, 129, 6}, true},
      {"the last bit of a word", {127, 5, 128, 6}, {100, 5, 200, 6}, false},
      {"beyond the grid", {0, 0, 1, 1}, {190, 10, 201, 20}, false},
      {"left of the grid", {0, 0, 1, 1}, {-0.5L, 10, 5, 20}, false},
      {"not a number", {0, 0, 1, 1}, {std::numeric_limits<Ext>::quiet_NaN(), 10, 5, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OccupancyGrid grid(200, 100);
    EXPECT_TRUE(grid.free(c.asked) || !c.free) << "free before anything is occupied";
    grid.occupy(c.occupied);
    EXPECT_EQ(grid.free(c.asked), c.free);
  }
}

TEST(OccupancyGrid, ASegmentOccupiesItsWholeStroke) {
  struct Case {
    const char* what;
    Ext x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"a slope of 2/3", 10, 10, 190, 130},
      {"steep, up to the left", 120.3L, 180.7L, 100.1L, 20.2L},
      {"level", 10.5L, 50.5L, 150.25L, 50.5L},
      {"upright", 70.7L, 10, 70.7L, 150},
      {"a point", 40.2L, 40.7L, 40.2L, 40.7L},
      {"reaching beyond the grid", -50, 100, 250, 120},
  };
  constexpr Ext kHalf = 1.5L;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OccupancyGrid grid(200, 200);
    grid.occupy_segment(c.x0, c.y0, c.x1, c.y1, kHalf);
    const Ext length = std::hypot(c.x1 - c.x0, c.y1 - c.y0);
    const Ext ux = length > 0 ? (c.x1 - c.x0) / length : 1;
    const Ext uy = length > 0 ? (c.y1 - c.y0) / length : 0;
    // Every point of the stroke meets an occupied cell.
    const int steps = static_cast<int>(length * 4);
    for (int i = 0; i <= steps; ++i) {
      const Ext t = steps == 0 ? 0 : static_cast<Ext>(i) / steps;
      for (const Ext across : {-kHalf, -kHalf / 2, 0.0L, kHalf / 2, kHalf}) {
        // Round its ends too, within half_width of them: more than a butt end needs.
        const Ext before = i == 0 && across == 0 ? -kHalf : 0.0L;
        const Ext after = i == steps && across == 0 ? kHalf : 0.0L;
        for (const Ext beyond : {before, after}) {
          const Ext x = c.x0 + t * (c.x1 - c.x0) + across * -uy + beyond * ux;
          const Ext y = c.y0 + t * (c.y1 - c.y0) + across * ux + beyond * uy;
          if (x < 0.01L || y < 0.01L || x > 199.99L || y > 199.99L) continue;
          ASSERT_FALSE(grid.free({x - 0.01L, y - 0.01L, x + 0.01L, y + 0.01L})) << x << ' ' << y;
        }
      }
    }
    // And little more: 5 units to the side of its middle is free.
    const Ext mx = (c.x0 + c.x1) / 2 - 5 * uy;
    const Ext my = (c.y0 + c.y1) / 2 + 5 * ux;
    EXPECT_TRUE(grid.free({mx - 0.4L, my - 0.4L, mx + 0.4L, my + 0.4L})) << mx << ' ' << my;
  }
}

// A label goes first where it looks away from its base line, and elsewhere only when that
// place is taken.
TEST(PlaceLabel, LooksAwayFromTheBaseLineFirst) {
  struct Case {
    const char* what;
    Ext away_x, away_y;
    Box taken;   // besides the marker
    int dx, dy;  // where the label's box lies from the marker: -1 before, 0 across, 1 after
  };
  const Box nothing{0, 0, 0, 0};
  const Case cases[] = {
      {"left of a line to the north", -30, 0, nothing, -1, 0},
      {"right of a line to the north", 30, 0, nothing, 1, 0},
      {"left of a line to the east", 0, -30, nothing, 0, -1},
      {"right of a line to the east", 0, 30, nothing, 0, 1},
      {"up and to the left", -20, -20, nothing, -1, -1},
      {"on its line: up and to the right", 0, 0, nothing, 1, -1},
      {"the place to the right taken: next down and right", 30, 1, {106, 95, 140, 105}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OccupancyGrid grid(200, 200);
    grid.occupy({96.5L, 96.5L, 103.5L, 103.5L});  // the marker at (100, 100), radius 3.5
    grid.occupy(c.taken);
    const Ext width = text_width("P12", 10);
    const std::optional<TextAt> at =
        place_label(grid, 100, 100, 3.5L, c.away_x, c.away_y, width, 10);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->x, std::round(at->x));
    EXPECT_EQ(at->baseline, std::round(at->baseline));
    const Box box = text_box(*at, width, 10);
    const auto side = [](Ext low, Ext high) { return high <= 96.5L ? -1 : low >= 103.5L ? 1 : 0; };
    EXPECT_EQ(side(box.left, box.right), c.dx) << box.left << ".." << box.right;
    EXPECT_EQ(side(box.top, box.bottom), c.dy) << box.top << ".." << box.bottom;
    EXPECT_FALSE(grid.free(box)) << "a placed label occupies its box";
  }
}

TEST(PlaceLabel, IsLeftOutWhereEveryPlaceIsTaken) {
  OccupancyGrid grid(200, 200);
  grid.occupy({60, 60, 140, 140});
  EXPECT_FALSE(place_label(grid, 100, 100, 3.5L, 0, -1, text_width("P1", 10), 10).has_value());
  // At the page's edge the places beyond it are not free either.
  OccupancyGrid edge(200, 200);
  const auto at = place_label(edge, 2, 2, 3.5L, -1, -1, text_width("P1", 10), 10);
  ASSERT_TRUE(at.has_value());
  EXPECT_GE(text_box(*at, text_width("P1", 10), 10).left, 0);
  EXPECT_GE(text_box(*at, text_width("P1", 10), 10).top, 0);
}

TEST(TextWidth, ReadsEntitiesAsTheirCharacterAndOtherCharactersAsWide) {
  // By hand, from the advances of DejaVu Sans: W 0.989, o 0.612, l 0.278 em.
  EXPECT_NEAR(static_cast<double>(text_width("Wol", 10)), 18.79, 1e-9);
  EXPECT_EQ(text_width("&amp;", 10), text_width("&", 10));
  EXPECT_EQ(text_width("&lt;&gt;", 10), text_width("<>", 10));
  EXPECT_EQ(text_width("a\tb", 10), text_width("a b", 10));
  EXPECT_EQ(text_width("\xc3\xa9", 10), 12.5L);          // é: one character, 1.25 em
  EXPECT_EQ(text_width("\xf0\x9f\x98\x80", 10), 12.5L);  // one character of 4 bytes
  EXPECT_EQ(text_width("", 10), 0);
}

}  // namespace
}  // namespace offset_survey::sketch::sketch_labels_test
