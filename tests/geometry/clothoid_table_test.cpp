// A clothoid's table against the full integration from its start: the short way from the
// nearest sample, in double, must keep the error near double's on the chord, for every shape
// a transition has, fine samples and coarse ones.
#include "geometry/clothoid_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geometry/fp_env.h"

namespace offset_survey::clothoid_table_test {
namespace {

struct Shape {
  const char* name;
  Ext k0;
  Ext k1;
  Ext length;
};

// Every point of the table agrees with turning_chord from the start within a few units of
// double's rounding on the chord's length, and its tangent with cos and sin of the angle.
void expect_table_agrees(const Shape& shape) {
  SCOPED_TRACE(shape.name);
  const Turning turning{shape.k0, (shape.k1 - shape.k0) / shape.length};
  const ClothoidTable table(turning, shape.length);
  constexpr int kPoints = 1000;
  for (int i = 0; i <= kPoints; ++i) {
    // Points between the samples, and the samples themselves (every 250th point at least).
    const Ext s = shape.length * i / kPoints;
    const LocalPoint got = table.at(turning, s);
    const LocalVector chord = turning_chord(turning, 0, s);
    const CosSin tangent = cos_sin(turning.angle(s));
    const Ext tolerance = 8e-16L * (s + 1);
    char where[64];
    std::snprintf(where, sizeof where, "s = %.17Lg", s);
    EXPECT_NEAR(static_cast<double>(got.chord.u - chord.u), 0, static_cast<double>(tolerance))
        << where;
    EXPECT_NEAR(static_cast<double>(got.chord.v - chord.v), 0, static_cast<double>(tolerance))
        << where;
    EXPECT_NEAR(static_cast<double>(got.tangent.u - tangent.cos), 0, 4e-16) << where;
    EXPECT_NEAR(static_cast<double>(got.tangent.v - tangent.sin), 0, 4e-16) << where;
  }
}

class ClothoidTableTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

TEST_F(ClothoidTableTest, AgreesWithTheFullIntegration) {
  const Shape shapes[] = {
      {"from straight into radius 200 over 120 m", 0, 1 / 200.0L, 120},
      {"out of radius 20 to straight, turning right", -1 / 20.0L, 0, 60},
      {"arc to arc, radius 1000 to 250", 1 / 1000.0L, 1 / 250.0L, 300},
      {"through straight: left into right", 1 / 500.0L, -1 / 400.0L, 400},
      {"gentle and long: to radius 100 km over 20 km", 0, 1e-5L, 20000},
      {"one sample: turning 0.004 rad", 0, 1e-4L, 80},
      // More than 256 steps of 0.02 rad: the samples are coarse and the way integrated.
      {"tight and long: to radius 20 over 400 m", 0, 1 / 20.0L, 400},
  };
  for (const Shape& shape : shapes) expect_table_agrees(shape);
}

TEST_F(ClothoidTableTest, SamplesAreAtEvenStepsThatTurnLittle) {
  const Turning turning{0, 1 / (200.0L * 120)};
  const ClothoidTable table(turning, 120);
  // The largest curvature, 1/200, times a step is at most 0.02, and barely: 30 or 31 steps.
  const std::size_t steps = table.steps();
  EXPECT_TRUE(steps == 30 || steps == 31) << steps;
  EXPECT_EQ(table.sample_s(0), 0);
  EXPECT_EQ(table.sample_s(steps), 120);
  EXPECT_EQ(table.sample_s(7), 120 * 7 / static_cast<Ext>(steps));
  EXPECT_EQ(table.sample(0).chord.u, 0);
  EXPECT_EQ(table.sample(0).tangent.u, 1);
}

}  // namespace
}  // namespace offset_survey::clothoid_table_test
