// Chains of elements: a line gives a base line's digits both ways; points along a chain and
// the nearest point of it, with the vertex cases (the wedge outside a bend, before the
// start, beyond the end) and the tie at an arc's centre; and the index never misses a
// nearer element than the one it finds, whatever part it starts from.
#include "geometry/alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "geometry/alignment_index.h"
#include "geometry/fp_env.h"
#include "geometry/inverse_point.h"

namespace offset_survey::alignment_test {
namespace {

constexpr Ext kPi = std::numbers::pi_v<Ext>;

class AlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

AlignmentPart straight(double x0, double y0, double x1, double y1) {
  return *AlignmentPart::straight(x0, y0, x1, y1);
}

AlignmentPart curved(std::optional<AlignmentElement> element) {
  return AlignmentPart{*element, nullptr};
}

// North 100 from the origin, then east 100: a bend to the right at (100, 0).
Alignment corner() { return Alignment({straight(0, 0, 100, 0), straight(100, 0, 100, 100)}); }

// North 100, then a quarter circle of radius 50 turning right about (100, 50), ending at
// (150, 50) heading east.
Alignment line_and_arc() {
  return Alignment(
      {straight(0, 0, 100, 0),
       curved(AlignmentElement::arc({100, 0, 1, 0}, 25 * std::numbers::pi, -1.0 / 50))});
}

AlignmentFoot foot_of(const Alignment& alignment, double x, double y) {
  const auto got = alignment.nearest(x, y);
  EXPECT_TRUE(std::holds_alternative<AlignmentFoot>(got)) << x << ", " << y;
  return std::holds_alternative<AlignmentFoot>(got) ? std::get<AlignmentFoot>(got)
                                                    : AlignmentFoot{};
}

// Past the ends, the tangent lines: back south from the start along the line, on east from
// the arc's end at (150, 50); left of east is north.
TEST_F(AlignmentTest, PastTheEndsTheTangentLinesGoOn) {
  const Alignment road = line_and_arc();
  const Ext length = road.length();
  const auto before = road.position(-10, 5);
  const auto beyond = road.position(length + 10, 5);
  ASSERT_TRUE(before && beyond);
  EXPECT_EQ(before->x, -10);
  EXPECT_EQ(before->y, -5);
  EXPECT_NEAR(static_cast<double>(beyond->x), 155, 1e-12);
  EXPECT_NEAR(static_cast<double>(beyond->y), 60, 1e-12);
  const auto back = road.foot_beyond(-10, -5, true);
  const auto on = road.foot_beyond(155, 60, false);
  ASSERT_TRUE(std::holds_alternative<AlignmentFoot>(back));
  ASSERT_TRUE(std::holds_alternative<AlignmentFoot>(on));
  EXPECT_EQ(std::get<AlignmentFoot>(back).distance, -10);
  EXPECT_EQ(std::get<AlignmentFoot>(back).offset, 5);
  EXPECT_NEAR(static_cast<double>(std::get<AlignmentFoot>(on).distance - length), 10, 1e-12);
  EXPECT_NEAR(static_cast<double>(std::get<AlignmentFoot>(on).offset), 5, 1e-12);
  EXPECT_EQ(std::get<AlignmentFoot>(on).element, 1U);
  // The points themselves are before and beyond the ends.
  EXPECT_EQ(std::get<FootProblem>(road.nearest(-10, -5)), FootProblem::before_start);
  EXPECT_EQ(std::get<FootProblem>(road.nearest(155, 60)), FootProblem::beyond_end);
}

TEST_F(AlignmentTest, OneLineGivesTheDigitsOfItsBaseLine) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  std::uniform_real_distribution<double> fraction(0, 1);
  for (int i = 0; i < 2000; ++i) {
    const double xa = coordinate(random), ya = coordinate(random);
    const double xb = xa + coordinate(random) / 1e3, yb = ya + coordinate(random) / 1e3;
    const Alignment alignment({straight(xa, ya, xb, yb)});
    BaseLine base{xa, ya, xb, yb, 0};
    base.measuredLengthAB = coordinate_length(base);
    const double chainage = static_cast<double>(alignment.length()) * fraction(random);
    const double offset = 100 * fraction(random);
    const Side side = i % 2 == 0 ? Side::left : Side::right;
    const OffsetResult want = compute_offset_point(base, chainage, offset, side);
    const auto got = alignment.position(chainage, side == Side::left ? offset : -offset);
    ASSERT_TRUE(got);
    EXPECT_EQ(static_cast<double>(got->x), want.point.xP);
    EXPECT_EQ(static_cast<double>(got->y), want.point.yP);

    const InverseResult back = compute_inverse_point(base, want.point.xP, want.point.yP);
    const AlignmentFoot foot = foot_of(alignment, want.point.xP, want.point.yP);
    EXPECT_EQ(static_cast<double>(foot.distance), back.point.chainage);
    EXPECT_EQ(static_cast<double>(std::fabs(foot.offset)), back.point.offset);
    EXPECT_EQ(foot.offset > 0, back.point.side == Side::left);
  }
}

TEST_F(AlignmentTest, PointsAlongAChain) {
  const Alignment alignment = line_and_arc();
  EXPECT_NEAR(static_cast<double>(alignment.length()), 100 + 25 * std::numbers::pi, 1e-12);
  struct Case {
    Ext distance, offset;
    double x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {40, 3, 40, -3},
      {100, -5, 100, 5},
      {100 + 25 * kPi, 0, 150, 50},
      {100 + 25 * kPi, 10, 160, 50},  // left of east is north
      {100 + 12.5L * kPi, -10, 100 + 40 * std::numbers::sqrt2 / 2,
       50 - 40 * std::numbers::sqrt2 / 2},
  };
  for (const Case& c : cases) {
    const auto got = alignment.position(c.distance, c.offset);
    ASSERT_TRUE(got);
    EXPECT_NEAR(static_cast<double>(got->x), c.x, 1e-9) << static_cast<double>(c.distance);
    EXPECT_NEAR(static_cast<double>(got->y), c.y, 1e-9) << static_cast<double>(c.distance);
  }
  EXPECT_EQ(alignment.part_at(0), 0U);
  EXPECT_EQ(alignment.part_at(100), 1U);
  EXPECT_EQ(alignment.part_at(alignment.length()), 1U);
}

TEST_F(AlignmentTest, TheNearestPointAtTheVertices) {
  const Alignment alignment = corner();
  struct Case {
    double x, y;
    Ext distance, offset;
    bool wedge;
  };
  const Case cases[] = {
      {50, 3, 50, -3, false},                           // east of the northward line: right
      {90, 10, 90, -10, false},                         // inside the bend: two feet, the first
      {110, -10, 100, std::hypot(10.0L, 10.0L), true},  // outside it: the vertex, on the left
      {0, 3, 0, -3, false},                             // on the normal at the start
      {105, 100, 200, 5, false},                        // on the normal at the end
  };
  for (const Case& c : cases) {
    const AlignmentFoot foot = foot_of(alignment, c.x, c.y);
    EXPECT_NEAR(static_cast<double>(foot.distance), static_cast<double>(c.distance), 1e-12)
        << c.x << ", " << c.y;
    EXPECT_NEAR(static_cast<double>(foot.offset), static_cast<double>(c.offset), 1e-12)
        << c.x << ", " << c.y;
    EXPECT_EQ(foot.wedge, c.wedge) << c.x << ", " << c.y;
  }
}

TEST_F(AlignmentTest, PointsOffTheEnds) {
  const Alignment alignment = corner();
  struct Case {
    double x, y;
    FootProblem problem;
  };
  const Case cases[] = {
      {-5, 3, FootProblem::before_start},         {-1e-6, 0, FootProblem::before_start},
      {100, 105, FootProblem::beyond_end},        {101, 100.5, FootProblem::beyond_end},
      {std::nan(""), 0, FootProblem::not_finite}, {0, HUGE_VAL, FootProblem::not_finite},
  };
  for (const Case& c : cases) {
    const auto got = alignment.nearest(c.x, c.y);
    ASSERT_TRUE(std::holds_alternative<FootProblem>(got)) << c.x << ", " << c.y;
    EXPECT_EQ(std::get<FootProblem>(got), c.problem) << c.x << ", " << c.y;
  }
}

TEST_F(AlignmentTest, AtAnArcsCentreTheLeastDistanceAlongIsGiven) {
  const AlignmentFoot foot = foot_of(line_and_arc(), 100, 50);
  EXPECT_NEAR(static_cast<double>(foot.distance), 100, 1e-12);
  EXPECT_NEAR(static_cast<double>(foot.offset), -50, 1e-12);
  // An alignment that starts with the arc, alone or with a line after it: the centre as the
  // doubles give it, a rounding away from the true one, is nearest the start.
  struct Case {
    double x0, y0, dx, dy, radius;
  };
  for (const Case& c :
       {Case{5412345.678, 654321.123, 0.6, 0.8, 733.617344}, Case{0.1, 0.2, -1, 3, 50}}) {
    const double norm = std::hypot(c.dx, c.dy);
    const double cx = c.x0 + c.radius * (c.dy / norm);  // the left normal (ty, -tx)
    const double cy = c.y0 - c.radius * (c.dx / norm);
    const auto built = AlignmentElement::arc({c.x0, c.y0, c.dx, c.dy}, 300, 1 / c.radius);
    ASSERT_TRUE(built);
    const AlignmentPart arc{*built, nullptr};
    const ElementPoint end = arc.element.point_at(arc.element.length());
    const double ex = static_cast<double>(end.x), ey = static_cast<double>(end.y);
    const Alignment alone({arc});
    const Alignment then_line({arc, straight(ex, ey, ex + 100 * static_cast<double>(end.tx),
                                             ey + 100 * static_cast<double>(end.ty))});
    for (const Alignment* alignment : {&alone, &then_line}) {
      const AlignmentFoot at_centre = foot_of(*alignment, cx, cy);
      EXPECT_EQ(at_centre.distance, 0) << c.radius;
      EXPECT_NEAR(static_cast<double>(at_centre.offset), c.radius, 1e-6) << c.radius;
    }
  }
}

// Where a file leaves a small gap at a joint (here the next line starts 0.5 mm to the east),
// a point just beyond the first line's end, 35 m to the west, is nearer that end than any
// point of the next line: the end is the nearest point, not a foot on the next line.
TEST_F(AlignmentTest, AtAJointWithAGapTheNearerEndWins) {
  const Alignment gapped({straight(0, 0, 100, 0), straight(100, 0.0005, 200, 0.0005)});
  for (const double beyond : {0.004, 0.011, 0.1}) {
    const AlignmentFoot foot = foot_of(gapped, 100 + beyond, -35);
    EXPECT_EQ(foot.distance, 100) << beyond;
    EXPECT_NEAR(static_cast<double>(foot.offset), std::hypot(beyond, 35), 1e-12) << beyond;
    EXPECT_TRUE(foot.wedge) << beyond;
  }
  // The same after a clothoid turning left, the point 35 m out on its right, the next line
  // starting 0.5 mm to the left of the clothoid's end.
  const AlignmentPart spiral = curved(AlignmentElement::clothoid({0, 0, 1, 0}, 100, 0, 1.0 / 250));
  const ElementPoint end = spiral.element.point_at(100);
  const double ex = static_cast<double>(end.x), ey = static_cast<double>(end.y);
  const double tx = static_cast<double>(end.tx), ty = static_cast<double>(end.ty);
  const double sx = ex + 0.0005 * ty, sy = ey - 0.0005 * tx;  // along the left normal
  const Alignment after_spiral({spiral, straight(sx, sy, sx + 100 * tx, sy + 100 * ty)});
  for (const double beyond : {0.004, 0.011}) {
    const double x = ex + beyond * tx - 35 * ty, y = ey + beyond * ty + 35 * tx;
    const AlignmentFoot foot = foot_of(after_spiral, x, y);
    EXPECT_EQ(foot.distance, 100) << beyond;
    EXPECT_NEAR(static_cast<double>(foot.offset), -std::hypot(x - ex, y - ey), 1e-9) << beyond;
  }
}

// A long chain of random lines, arcs and clothoids, each starting where the one before
// ends (its direction free, so that there are bends), and random points near it: no part's
// own feet or ends are nearer than the point found.
std::vector<AlignmentPart> random_chain(std::mt19937_64& random, int count) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<AlignmentPart> parts;
  double x = 5e6, y = 5e5;
  for (int i = 0; i < count; ++i) {
    const double heading = unit(random) * 2 * std::numbers::pi;
    const ElementStart start{x, y, std::cos(heading), std::sin(heading)};
    const double length = 10 + 200 * unit(random);
    const double k = (unit(random) - 0.5) / 50;
    switch (i % 3) {
      case 0: {
        const double x1 = x + length * start.dx, y1 = y + length * start.dy;
        parts.push_back(straight(x, y, x1, y1));
        break;
      }
      case 1: parts.push_back(curved(AlignmentElement::arc(start, length, k))); break;
      default: parts.push_back(curved(AlignmentElement::clothoid(start, length, k, -k / 2)));
    }
    const AlignmentElement& last = parts.back().element;
    const ElementPoint end = last.point_at(last.length());
    x = static_cast<double>(end.x);
    y = static_cast<double>(end.y);
  }
  return parts;
}

TEST_F(AlignmentTest, TheIndexFindsTheNearestPart) {
  std::mt19937_64 random(7);
  const Alignment alignment(random_chain(random, 300));
  std::uniform_int_distribution<std::size_t> part(0, alignment.size() - 1);
  std::normal_distribution<double> scatter(0, 40);
  for (int i = 0; i < 3000; ++i) {
    const AlignmentElement& on = alignment.part(part(random)).element;
    const ElementPoint near = on.point_at(on.length() / 2);
    const double x = static_cast<double>(near.x) + scatter(random);
    const double y = static_cast<double>(near.y) + scatter(random);
    const auto got = alignment.nearest(x, y);
    if (!std::holds_alternative<AlignmentFoot>(got)) continue;
    const Ext found = std::fabs(std::get<AlignmentFoot>(got).offset);
    for (std::size_t j = 0; j < alignment.size(); ++j) {
      const AlignmentElement& element = alignment.part(j).element;
      if (const auto foot = element.nearest(x, y)) {
        EXPECT_GE(foot->distance, found - 1e-6L) << "part " << j << " at " << x << ", " << y;
      }
    }
  }
}

// An answer as text, to compare two of them whole.
std::string text_of(const std::variant<AlignmentFoot, FootProblem>& got) {
  if (const auto* problem = std::get_if<FootProblem>(&got))
    return "problem " + std::to_string(static_cast<int>(*problem));
  const AlignmentFoot& foot = std::get<AlignmentFoot>(got);
  char text[96];
  std::snprintf(text, sizeof text, "%.21Lg %.21Lg %zu %d", foot.distance, foot.offset, foot.element,
                foot.wedge ? 1 : 0);
  return text;
}

// The part a search starts from (the part of the row before) never changes the answer: not
// for a foot and a vertex as near but for the vertex margin, which grows with the distance
// (north 100 m, then to (200, -500): from (50, -1e12) the second line's end is 500 m nearer
// than the foot on the first, and 1000 m is the margin there), nor along a long chain.
TEST_F(AlignmentTest, TheAnswerNeverDependsOnTheHint) {
  std::mt19937_64 random(12);
  const Alignment two({straight(0, 0, 100, 0), straight(100, 0, 200, -500)});
  const Alignment chain(random_chain(random, 100));
  std::uniform_real_distribution<double> unit(0, 1);
  for (const Alignment* alignment : {&two, &chain}) {
    std::vector<std::pair<double, double>> points = {
        {50, -1e12}, {50, -9e11}, {50, -2e11}, {150, -240}, {50, 1}};
    for (int i = 0; i < 200; ++i) {
      const double distance = std::pow(10.0, 3 + 10 * unit(random));
      const double heading = 2 * std::numbers::pi * unit(random);
      points.emplace_back(5e6 + distance * std::cos(heading), 5e5 + distance * std::sin(heading));
    }
    for (const auto& [x, y] : points) {
      const std::string alone = text_of(alignment->nearest(x, y));
      for (const std::size_t first :
           {std::size_t{0}, std::size_t{1}, alignment->size() / 2, alignment->size() - 1}) {
        std::size_t hint = first;
        EXPECT_EQ(text_of(alignment->nearest(x, y, &hint)), alone)
            << x << ", " << y << " from part " << first;
      }
    }
  }
}

// The search that gives up, as from a far hint: within its limit the same parts in the same
// order as the whole search (the order decides between two parts as near), and past it false.
TEST_F(AlignmentTest, ASearchWithALimitGivesUpOnlyPastIt) {
  std::vector<PlanBox> boxes;
  for (int i = 0; i < 100; ++i) boxes.push_back({i * 10.0, (i % 7) * 3.0, i * 10.0 + 5, 30});
  const AlignmentIndex index(boxes);
  std::vector<std::size_t> all;
  std::vector<std::size_t> limited;
  const std::size_t kLimits[] = {0, 1, 5, 32, 100};
  for (const double radius : {1.0, 20.0, 100.0, 1e4}) {
    index.within(0, 0, radius, all);
    for (const std::size_t limit : kLimits) {
      const bool complete = index.within(0, 0, radius, limit, limited);
      EXPECT_EQ(complete, all.size() <= limit) << radius << " limit " << limit;
      if (complete) {
        EXPECT_EQ(limited, all) << radius << " limit " << limit;
      } else {
        EXPECT_EQ(limited.size(), limit) << radius << " limit " << limit;
      }
    }
  }
}

// From 1e12 on, which part is nearest is not told apart: such a point is refused.
TEST_F(AlignmentTest, APointTooFarIsRefused) {
  const Alignment two({straight(0, 0, 100, 0), straight(100, 0, 200, -500)});
  for (const auto& [x, y] : {std::pair{50.0, -2e12}, {1e300, 1e300}, {-1e13, 5.0}}) {
    const auto got = two.nearest(x, y);
    ASSERT_TRUE(std::holds_alternative<FootProblem>(got)) << x << ", " << y;
    EXPECT_EQ(std::get<FootProblem>(got), FootProblem::too_far) << x << ", " << y;
  }
  // Short of it the second line's end, 500 m nearer than the foot on the first, is nearest.
  for (const double y : {-9e11, -1e12 + 1e3}) {
    const auto short_of_it = two.nearest(50, y);
    ASSERT_TRUE(std::holds_alternative<FootProblem>(short_of_it)) << y;
    EXPECT_EQ(std::get<FootProblem>(short_of_it), FootProblem::beyond_end) << y;
  }
}

}  // namespace
}  // namespace offset_survey::alignment_test
