// The stake-out of a point: the worked examples by hand, the side rule, the failures, and
// that the offset-point computation takes its values back to the point.
#include "geometry/inverse_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "geometry/offset_point.h"
#include "support/doubles.h"

namespace offset_survey::inverse_point_test {
namespace {

using testing::kInf;

class InversePointTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

std::string describe(const BaseLine& base, double x, double y) {
  char text[256];
  std::snprintf(text, sizeof text, "A=(%a,%a) B=(%a,%a) L=%a P=(%a,%a)", base.xA, base.yA, base.xB,
                base.yB, base.measuredLengthAB, x, y);
  return text;
}

TEST_F(InversePointTest, WorkedExamples) {
  struct Case {
    BaseLine base;
    double x, y;
    double chainage, offset;
    Side side;
  };
  // By hand, with dXAB = 300, dYAB = 400, squaredAB = 250000:
  //   (1076, 2068): along = 76*300 + 68*400 = 50000, across = 76*400 - 68*300 = 10000;
  //   (1044, 2092): along = 44*300 + 92*400 = 50000, across = 44*400 - 92*300 = -10000.
  // L = 500 gives 500*50000/250000 = 100 and 500*10000/250000 = 20; L = 499.9 gives
  // 499.9/5 = 99.98 and 499.9/25 = 19.996.
  const Case cases[] = {
      {{1000, 2000, 1300, 2400, 500}, 1076, 2068, 100, 20, Side::left},
      {{1000, 2000, 1300, 2400, 500}, 1044, 2092, 100, 20, Side::right},
      {{1000, 2000, 1300, 2400, 499.9}, 1076, 2068, 99.98, 19.996, Side::left},
      {{1000, 2000, 1300, 2400, 499.9}, 1044, 2092, 99.98, 19.996, Side::right},
      // A negative measured length reverses the line: negative chainage, other side.
      {{1000, 2000, 1300, 2400, -500}, 1076, 2068, -100, 20, Side::right},
      // Behind A and beyond B the line is extended.
      {{0, 0, 3, 4, 5}, -3, -4, -5, 0, Side::right},
      {{0, 0, 3, 4, 5}, 6, 8, 10, 0, Side::right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.base, c.x, c.y));
    const InverseResult result = compute_inverse_point(c.base, c.x, c.y);
    ASSERT_FALSE(result.trap);
    EXPECT_NEAR(result.point.chainage, c.chainage, 1e-12);
    EXPECT_NEAR(result.point.offset, c.offset, 1e-12);
    EXPECT_EQ(result.point.side, c.side);
  }
}

TEST_F(InversePointTest, PointsOnTheLineAreOnTheRightWithAPositiveZeroOffset) {
  const BaseLine base{1000, 2000, 1300, 2400, 500};
  struct Case {
    double x, y, chainage;
  };
  const Case cases[] = {{1000, 2000, 0}, {1300, 2400, 500}, {1150, 2200, 250}, {700, 1600, -500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(base, c.x, c.y));
    const InverseResult result = compute_inverse_point(base, c.x, c.y);
    ASSERT_FALSE(result.trap);
    EXPECT_EQ(result.point.chainage, c.chainage);
    EXPECT_EQ(result.point.offset, 0);
    EXPECT_FALSE(std::signbit(result.point.offset));
    EXPECT_EQ(result.point.side, Side::right);
  }
  // The offset's sign changes with the direction of AB; an exact zero stays on the right.
  const InverseResult reversed = compute_inverse_point({1300, 2400, 1000, 2000, 500}, 1150, 2200);
  ASSERT_FALSE(reversed.trap);
  EXPECT_EQ(reversed.point.side, Side::right);
  EXPECT_FALSE(std::signbit(reversed.point.offset));
}

TEST_F(InversePointTest, TheFirstFailingOperationDecides) {
  struct Case {
    const char* why;
    BaseLine base;
    double x, y;
    fp::Trap trap;
  };
  const Case cases[] = {
      {"A = B: the chainage is 0/0", {3, 4, 3, 4, 5}, 10, 20, fp::Trap::invalid_operation},
      {"A = B with the point on A", {3, 4, 3, 4, 5}, 3, 4, fp::Trap::invalid_operation},
      {"A = B and a zero measured length", {3, 4, 3, 4, 0}, 1, 1, fp::Trap::invalid_operation},
      {"dXAB overflows when stored", {-1e308, 0, 1e308, 0, 1}, 0, 0, fp::Trap::overflow},
      {"dYAB overflows when stored", {0, -1e308, 0, 1e308, 1}, 0, 0, fp::Trap::overflow},
      // squaredAB = 1e-600 fits the extended range; the chainage 1e300 * 1e-300 / 1e-600 =
      // 1e600 does not fit a double.
      {"chainage beyond the double range", {0, 0, 1e-300, 0, 1e300}, 1, 0, fp::Trap::overflow},
      {"offset beyond the double range", {0, 0, 1e-300, 0, 1e300}, 0, 1, fp::Trap::overflow},
      {"inf - inf in x - xA", {kInf, 0, kInf, 1, 1}, kInf, 0, fp::Trap::invalid_operation},
      // dX = inf, dYAB = 0: inf * 0 in the across product, after a finite chainage.
      {"inf * 0", {0, 0, 1, 0, 1}, kInf, 0, fp::Trap::invalid_operation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + describe(c.base, c.x, c.y));
    const InverseResult result = compute_inverse_point(c.base, c.x, c.y);
    ASSERT_TRUE(result.trap);
    EXPECT_EQ(result.trap->trap, c.trap);
  }
}

TEST_F(InversePointTest, ExtendedIntermediatesKeepDoubleResults) {
  // squaredAB = 1e-600 and L*along = 1e-300 are beyond the double range, the chainage is
  // not; the same holds for huge coordinates, whose squares pass 1e600.
  const InverseResult tiny = compute_inverse_point({0, 0, 1e-300, 0, 1}, 1e-300, 0);
  ASSERT_FALSE(tiny.trap);
  EXPECT_NEAR(tiny.point.chainage, 1, 1e-15);
  const InverseResult huge = compute_inverse_point({0, 0, 0, 1e300, 1}, -2e300, 1e300);
  ASSERT_FALSE(huge.trap);
  EXPECT_NEAR(huge.point.chainage, 1, 1e-15);
  EXPECT_NEAR(huge.point.offset, 2, 1e-15);
  EXPECT_EQ(huge.point.side, Side::right);  // X north, Y east: south of a line heading east
}

// A value of magnitude `scale` uniformly in [-scale, scale].
double uniform(std::mt19937_64& random, double scale) {
  return std::uniform_real_distribution<double>(-scale, scale)(random);
}

TEST_F(InversePointTest, TheOffsetPointComputationTakesTheValuesBackToThePoint) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    // Coordinates of any size from millimetres to national grids; base lines from 1 mm
    // to beyond the coordinates themselves; measured lengths off by up to a factor of 2.
    const double scale = std::pow(10.0, std::uniform_int_distribution<int>(-3, 7)(random));
    const double length_scale = scale * std::pow(10.0, uniform(random, 3));
    BaseLine base;
    base.xA = uniform(random, scale);
    base.yA = uniform(random, scale);
    base.xB = base.xA + uniform(random, length_scale);
    base.yB = base.yA + uniform(random, length_scale);
    const double coordinate_length = std::hypot(base.xB - base.xA, base.yB - base.yA);
    base.measuredLengthAB = coordinate_length * std::exp2(uniform(random, 1));
    const double x = base.xA + uniform(random, length_scale);
    const double y = base.yA + uniform(random, length_scale);
    SCOPED_TRACE(describe(base, x, y));

    const InverseResult inverse = compute_inverse_point(base, x, y);
    ASSERT_FALSE(inverse.trap);
    const OffsetResult forward = compute_offset_point(base, inverse.point.chainage,
                                                      inverse.point.offset, inverse.point.side);
    ASSERT_FALSE(forward.trap);
    // Each stored value is off by half a unit in its last place at most, and carries that
    // into the point in proportion to the distances from A; a few units of the largest
    // magnitude involved bound it all.
    const double magnitude =
        std::max({std::fabs(base.xA), std::fabs(base.yA), std::fabs(x), std::fabs(y),
                  std::fabs(x - base.xA), std::fabs(y - base.yA)});
    const double tolerance = 4 * magnitude * std::numeric_limits<double>::epsilon();
    EXPECT_NEAR(forward.point.xP, x, tolerance);
    EXPECT_NEAR(forward.point.yP, y, tolerance);
  }
}

}  // namespace
}  // namespace offset_survey::inverse_point_test
