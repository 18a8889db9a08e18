// The offset-point computation: the worked examples, the measured length scaling both
// distances, and which failure comes first when several could.
#include "geometry/offset_point.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/doubles.h"

namespace offset_survey::offset_point_test {
namespace {

using testing::kInf;

class OffsetPoint : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

struct Point {
  BaseLine base;
  double chainage;
  double offset;
  Side side;
};

std::string describe(const Point& p) {
  char text[256];
  std::snprintf(text, sizeof text, "A=(%a,%a) B=(%a,%a) L=%a chainage=%a offset=%a %s", p.base.xA,
                p.base.yA, p.base.xB, p.base.yB, p.base.measuredLengthAB, p.chainage, p.offset,
                p.side == Side::left ? "left" : "right");
  return text;
}

// Zeros and infinities exactly, anything else to a relative 1e-15.
void expect_close(double actual, double expected) {
  if (expected == 0 || std::isinf(expected)) {
    EXPECT_EQ(actual, expected);
  } else {
    EXPECT_NEAR(actual / expected, 1, 1e-15) << actual;
  }
}

OffsetResult compute(const Point& p) {
  return compute_offset_point(p.base, p.chainage, p.offset, p.side);
}

TEST_F(OffsetPoint, WorkedExamples) {
  struct Case {
    Point point;
    double xP, yP;
  };
  // By hand: cX = 300/L, cY = 400/L. With L = 499.9: 300/499.9 = 0.600120024..., so
  // xP(left) = 60.0120024 + 1000 + 16.0032006 = 1076.0152030, yP(left) = 2068.0136027.
  const Case cases[] = {
      {{{1000, 2000, 1300, 2400, 500}, 100, 20, Side::left}, 1076, 2068},
      {{{1000, 2000, 1300, 2400, 500}, 100, 20, Side::right}, 1044, 2092},
      {{{1000, 2000, 1300, 2400, 499.9}, 100, 20, Side::left}, 1076.0152030406, 2068.0136027205},
      {{{1000, 2000, 1300, 2400, 499.9}, 100, 20, Side::right}, 1044.0088017604, 2092.0184036807},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.point));
    const OffsetResult result = compute(c.point);
    ASSERT_FALSE(result.trap);
    EXPECT_NEAR(result.point.xP, c.xP, 1e-9);
    EXPECT_NEAR(result.point.yP, c.yP, 1e-9);
  }
}

TEST_F(OffsetPoint, StartAndEndOfTheLineAndItsMirror) {
  const BaseLine base{1000, 2000, 1300, 2400, 500};
  for (const Side side : {Side::left, Side::right}) {
    const OffsetResult at_a = compute_offset_point(base, 0, 0, side);
    EXPECT_EQ(at_a.point.xP, 1000);
    EXPECT_EQ(at_a.point.yP, 2000);
    const OffsetResult at_b = compute_offset_point(base, 500, 0, side);
    EXPECT_NEAR(at_b.point.xP, 1300, 1e-12);
    EXPECT_NEAR(at_b.point.yP, 2400, 1e-12);
  }
  // Left and right mirror each other through AB: the foot is (1060, 2080).
  const OffsetResult left = compute_offset_point(base, 100, 20, Side::left);
  const OffsetResult right = compute_offset_point(base, 100, 20, Side::right);
  EXPECT_NEAR(left.point.xP + right.point.xP, 2 * 1060, 1e-9);
  EXPECT_NEAR(left.point.yP + right.point.yP, 2 * 2080, 1e-9);
  // A negative offset is the other side.
  const OffsetResult negative = compute_offset_point(base, 100, -20, Side::left);
  EXPECT_NEAR(negative.point.xP, right.point.xP, 1e-9);
  EXPECT_NEAR(negative.point.yP, right.point.yP, 1e-9);
}

TEST_F(OffsetPoint, ExtendedIntermediatesAndDoubleResults) {
  struct Case {
    Point point;
    double xP, yP;
  };
  const Case cases[] = {
      // cX is about 1e600: beyond double, inside extended; no failure.
      {{{0, 0, 1e300, 0, 1e-300}, 1e-300, 0, Side::right}, 1e300, 0},
      // xP would be about 1e-340, below the smallest subnormal: stored as 0.
      {{{0, 0, 1e-300, 0, 1e10}, 1e-30, 0, Side::right}, 0, 0},
      // An infinite measured length makes both factors 0: the point is A.
      {{{7, 8, 1, 2, kInf}, 5, 5, Side::left}, 7, 8},
      // Infinity times a non-zero number, plus finite numbers: infinite, no failure.
      {{{0, 0, kInf, 0, 1}, 1, 1, Side::right}, kInf, kInf},
      {{{0, 0, kInf, 0, 1}, 1, 1, Side::left}, kInf, -kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.point));
    const OffsetResult result = compute(c.point);
    ASSERT_FALSE(result.trap);
    expect_close(result.point.xP, c.xP);
    expect_close(result.point.yP, c.yP);
  }
}

TEST_F(OffsetPoint, TheFirstFailingOperationDecides) {
  struct Case {
    const char* why;
    Point point;
    fp::Trap trap;
  };
  const Case cases[] = {
      {"cX = dX/0 is the first quotient",
       {{0, 0, 10, 0, 0}, 1, 1, Side::left},
       fp::Trap::division_by_zero},
      {"the same for the other side",
       {{0, 0, 10, 0, 0}, 1, 1, Side::right},
       fp::Trap::division_by_zero},
      {"0/0 comes before dY/0", {{5, 0, 5, 10, 0}, 1, 1, Side::right}, fp::Trap::invalid_operation},
      {"A equal to B", {{3, 4, 3, 4, 0}, 1, 1, Side::left}, fp::Trap::invalid_operation},
      {"dX overflows when stored, before any division",
       {{-1e308, 0, 1e308, 0, 0}, 1, 1, Side::left},
       fp::Trap::overflow},
      {"dY overflows when stored",
       {{0, -1e308, 0, 1e308, 1}, 1, 1, Side::left},
       fp::Trap::overflow},
      {"xP beyond the double range",
       {{0, 0, 1, 0, 1e-300}, 1e10, 0, Side::right},
       fp::Trap::overflow},
      {"yP beyond the double range",
       {{0, 0, 0, 1, 1e-300}, 1e10, 0, Side::right},
       fp::Trap::overflow},
      {"inf - inf in dX", {{kInf, 0, kInf, 0, 1}, 1, 1, Side::left}, fp::Trap::invalid_operation},
      {"0 * inf: a zero factor times an infinite chainage",
       {{1, 0, 1, 5, 1}, kInf, 0, Side::left},
       fp::Trap::invalid_operation},
      {"inf / inf", {{0, 0, kInf, 0, kInf}, 1, 1, Side::left}, fp::Trap::invalid_operation},
      // dX = inf, L = 0: cX = inf without failure; then cX * chainage comes before
      // dY / L, so a zero chainage fails first as 0 * inf ...
      {"product with the chainage before the other quotient",
       {{0, 0, kInf, 5, 0}, 0, 1, Side::left},
       fp::Trap::invalid_operation},
      // ... and a non-zero one lets dY / 0 fail as division by zero.
      {"then the other quotient",
       {{0, 0, kInf, 5, 0}, 2, 1, Side::left},
       fp::Trap::division_by_zero},
      // inf + (-inf) in the sum with the start coordinate.
      {"the sum with the start coordinate",
       {{-kInf, 0, 0, 0, 1}, 1, 0, Side::left},
       fp::Trap::invalid_operation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + describe(c.point));
    const OffsetResult result = compute(c.point);
    ASSERT_TRUE(result.trap);
    EXPECT_EQ(result.trap->trap, c.trap);
  }
}

TEST_F(OffsetPoint, MeasuredLengthScalesAlongAndAcross) {
  // The coordinate length of AB is 500; a measured length of 250 doubles both distances.
  const OffsetResult result = compute_offset_point({0, 0, 300, 400, 250}, 100, 10, Side::right);
  ASSERT_FALSE(result.trap);
  // cX = 1.2, cY = 1.6: the foot is 200 along AB at (120, 160), and the point 20 to the
  // right of the direction (0.6, 0.8), with X north and Y east: (120 - 16, 160 + 12).
  EXPECT_NEAR(result.point.xP, 104, 1e-12);
  EXPECT_NEAR(result.point.yP, 172, 1e-12);
}

// A prepared base line must change nothing: the same bits for every point, and the same
// first trap, whether the base line's own operations trap or a point's do.
TEST_F(OffsetPoint, APreparedBaseLineGivesTheSameBitsAndTraps) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  std::uniform_real_distribution<double> length(0.1, 2e3);
  std::vector<Point> points = {
      {{0, 0, 10, 0, 0}, 1, 1, Side::left},         {{5, 0, 5, 10, 0}, 1, 1, Side::right},
      {{-1e308, 0, 1e308, 0, 0}, 1, 1, Side::left}, {{0, 0, 1, 0, 1e-300}, 1e10, 0, Side::right},
      {{1, 0, 1, 5, 1}, kInf, 0, Side::left},       {{0, 0, kInf, 5, 0}, 0, 1, Side::left},
      {{0, 0, kInf, 5, 0}, 2, 1, Side::left},       {{-kInf, 0, 0, 0, 1}, 1, 0, Side::left},
      {{0, 0, 1, 1, 1}, kInf, kInf, Side::right},   {{0, 0, 3, 4, 5}, -0.0, -0.0, Side::left},
  };
  for (int i = 0; i < 20000; ++i) {
    const BaseLine base{coordinate(random), coordinate(random), coordinate(random),
                        coordinate(random), length(random)};
    points.push_back({base, coordinate(random) / 1e3, coordinate(random) / 1e4,
                      (random() & 1) != 0 ? Side::left : Side::right});
  }
  for (const Point& p : points) {
    const OffsetResult direct = compute(p);
    const OffsetResult prepared =
        compute_offset_point_from(prepare_base_line(p.base), p.chainage, p.offset, p.side);
    ASSERT_EQ(direct.trap.has_value(), prepared.trap.has_value()) << describe(p);
    if (direct.trap) {
      EXPECT_EQ(direct.trap->trap, prepared.trap->trap) << describe(p);
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(direct.point.xP),
                std::bit_cast<std::uint64_t>(prepared.point.xP))
          << describe(p);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(direct.point.yP),
                std::bit_cast<std::uint64_t>(prepared.point.yP))
          << describe(p);
    }
  }
}

}  // namespace
}  // namespace offset_survey::offset_point_test
