// Alignment elements by hand: a line, a quarter circle of radius 100 each way, a clothoid of
// parameter 100 (its values from a 30-digit quadrature), the feet of the perpendicular with
// their edge cases, and the elements that cannot be built.
#include "geometry/alignment_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>

#include "geometry/fp_env.h"
#include "support/doubles.h"

namespace offset_survey::alignment_element_test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using testing::kInf;
constexpr Ext kPi = std::numbers::pi_v<Ext>;
constexpr ElementStart kNorth{0, 0, 1, 0};

class AlignmentElementTest : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

// In the extended format throughout: EXPECT_NEAR would round to double first, losing the
// last digits of a coordinate of 1e7.
void expect_near(Ext got, Ext want, Ext tolerance) {
  char text[96];
  std::snprintf(text, sizeof text, "got %.21Lg (%La), want %.21Lg", got, got, want);
  EXPECT_LE(std::fabs(got - want), tolerance) << text;
}

void expect_point(const ElementPoint& got, Ext x, Ext y, Ext tx, Ext ty, Ext tolerance) {
  expect_near(got.x, x, tolerance);
  expect_near(got.y, y, tolerance);
  expect_near(got.tx, tx, 1e-15L);
  expect_near(got.ty, ty, 1e-15L);
}

void expect_foot(const std::optional<ElementFoot>& got, Ext s, Ext offset, Ext tolerance) {
  ASSERT_TRUE(got);
  expect_near(got->s, s, tolerance);
  expect_near(got->offset, offset, tolerance);
  EXPECT_EQ(got->distance, std::fabs(got->offset));
}

TEST_F(AlignmentElementTest, RejectsWhatIsNoElement) {
  struct Case {
    const char* why;
    ElementStart start;
    double length, k0, k1;
  };
  const Case cases[] = {
      {"start not finite", {kNaN, 0, 1, 0}, 10, 0, 0},
      {"start infinite", {0, kInf, 1, 0}, 10, 0, 0},
      {"direction (0, 0)", {0, 0, 0, 0}, 10, 0, 0},
      {"direction not finite", {0, 0, kInf, 1}, 10, 0, 0},
      {"length 0", kNorth, 0, 0, 0},
      {"length negative", kNorth, -5, 0, 0},
      {"length NaN", kNorth, kNaN, 0, 0},
      {"length infinite", kNorth, kInf, 0, 0},
      {"curvature NaN", kNorth, 10, kNaN, 0},
      {"end curvature infinite", kNorth, 10, 0, kInf},
      {"turning beyond 4096 radians", kNorth, 4097, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(AlignmentElement::clothoid(c.start, c.length, c.k0, c.k1));
    if (c.k0 == c.k1) {
      EXPECT_FALSE(AlignmentElement::arc(c.start, c.length, c.k0));
    }
    if (c.k0 == 0 && c.k1 == 0) {
      EXPECT_FALSE(AlignmentElement::line(c.start, c.length));
    }
  }
  EXPECT_TRUE(AlignmentElement::arc(kNorth, 4096, 1));  // exactly at the limit
}

TEST_F(AlignmentElementTest, LineByHand) {
  // Direction (3, 4), so the unit tangent is (0.6, 0.8) and its left normal (0.8, -0.6).
  const auto line = AlignmentElement::line({0, 0, 3, 4}, 10);
  ASSERT_TRUE(line);
  expect_point(line->point_at(0), 0, 0, 0.6L, 0.8L, 0);
  expect_point(line->point_at(5), 3, 4, 0.6L, 0.8L, 1e-15L);
  expect_point(line->point_at(10), 6, 8, 0.6L, 0.8L, 1e-15L);
  expect_near(line->position(5, 5).x, 7, 1e-15L);  // left: (3, 4) + 5*(0.8, -0.6)
  expect_near(line->position(5, 5).y, 1, 1e-15L);
  expect_near(line->position(5, -5).x, -1, 1e-15L);
  expect_near(line->position(5, -5).y, 7, 1e-15L);
  expect_foot(line->nearest(7, 1), 5, 5, 1e-15L);
  expect_foot(line->nearest(-1, 7), 5, -5, 1e-15L);
  expect_foot(line->nearest(0, 0), 0, 0, 0);
  expect_foot(line->nearest(6, 8), 10, 0, 1e-15L);
  EXPECT_FALSE(line->nearest(-0.6L, -0.8L));  // one metre behind the start
  EXPECT_FALSE(line->nearest(6.6L, 8.8L));    // one metre beyond the end
  EXPECT_FALSE(line->nearest(kNaN, 0));
  EXPECT_FALSE(line->nearest(0, kInf));
}

// Heading north and turning left (curvature +1/100), the arc bends west, towards -y: after
// a quarter turn it heads west, 100 m north and 100 m west of its start. Turning right
// (-1/100) it ends 100 m north and 100 m east, heading east. Half-way, at 45 degrees, it is
// 100*sin 45 = 70.7106781186547524 north and 100*(1 - cos 45) = 29.2893218813452476 aside.
TEST_F(AlignmentElementTest, QuarterCircleOfRadius100EachWay) {
  constexpr Ext kNorthing = 70.71067811865475244008L;
  constexpr Ext kAside = 29.28932188134524755992L;
  constexpr Ext kHalf = 0.70710678118654752440L;
  for (const Ext sense : {1.0L, -1.0L}) {
    SCOPED_TRACE(sense > 0 ? "left" : "right");
    const auto arc = AlignmentElement::arc(kNorth, 50 * std::numbers::pi, sense > 0 ? 0.01 : -0.01);
    ASSERT_TRUE(arc);
    expect_point(arc->point_at(0), 0, 0, 1, 0, 0);
    expect_point(arc->point_at(25 * kPi), kNorthing, -sense * kAside, kHalf, -sense * kHalf,
                 1e-13L);
    expect_point(arc->point_at(arc->length()), 100, -sense * 100, 0, -sense, 1e-13L);
    // 10 m towards the centre from the middle is 10 m to the inside: left on a left turn.
    const PlanPoint inside = arc->position(25 * kPi, sense * 10);
    expect_near(inside.x, kNorthing - 10 * kHalf, 1e-13L);
    expect_near(inside.y, -sense * (kAside + 10 * kHalf), 1e-13L);
    expect_foot(arc->nearest(inside.x, inside.y), 25 * kPi, sense * 10, 1e-12L);
    expect_foot(arc->nearest(0, 0), 0, 0, 1e-13L);
    expect_foot(arc->nearest(100, -sense * 100), arc->length(), 0, 1e-12L);
    EXPECT_FALSE(arc->nearest(-1, 0));              // behind the start
    EXPECT_FALSE(arc->nearest(101, -sense * 101));  // beyond the end, outside
    EXPECT_FALSE(arc->nearest(0, -sense * 300));    // nearest the half-way point of the circle
  }
}

TEST_F(AlignmentElementTest, AtAnArcsCentreTheStartIsTheFoot) {
  // Radius 128, a power of two, so that the centre (0, -128) is exactly where k*v = 1.
  const auto arc = AlignmentElement::arc(kNorth, 300, 1.0 / 128);
  ASSERT_TRUE(arc);
  expect_foot(arc->nearest(0, -128), 0, 128, 0);
}

TEST_F(AlignmentElementTest, NearlyStraightArcKeepsItsDigits) {
  // Radius 1e9 m over 1000 m: the sagitta k*s^2/2 = 5e-4 m to the west, the chord short by
  // k^2*s^3/6 = 1.67e-10 m. The closed forms must not lose them to cancellation.
  const auto arc = AlignmentElement::arc(kNorth, 1000, 1e-9);
  ASSERT_TRUE(arc);
  expect_point(arc->point_at(1000), 1000 - 1e-9L / 6, -5e-4L, std::cos(1e-6L), -1e-6L, 1e-13L);
  // (500, 0) is east of the arc, to its right, by about the sagitta at 500 m, 1.25e-4 m; its
  // foot is R*atan(500/R) = 500 - 500^3/(3*R^2) = 500 - 4.17e-11 along.
  expect_foot(arc->nearest(500, 0), 500 - 1.25e8L / 3e18L, -1.25e-4L, 1e-13L);
  // At radius R = 100 km, the largest of a road: the centre is (0, -R); (500, 0) is
  // sqrt(500^2 + R^2) from it, outside the circle, so to the right of this left turn, and
  // R*atan(500/R) along it.
  constexpr Ext kRadius = 1e5L;
  const auto wide = AlignmentElement::arc(kNorth, 1000, 1e-5);
  ASSERT_TRUE(wide);
  expect_foot(wide->nearest(500, 0), kRadius * std::atan(500 / kRadius),
              kRadius - std::sqrt(500 * 500 + kRadius * kRadius), 1e-10L);
}

// The clothoid of parameter A = 100 from a straight: curvature s/A^2, 0.01 at s = L = 100,
// turn angle s^2/(2*A^2). Its points, by a 30-digit quadrature (mpmath.quad), in the frame
// of the start; heading north and turning left, the frame's v is -y.
TEST_F(AlignmentElementTest, ClothoidOfParameter100FromAStraight) {
  const auto spiral = AlignmentElement::clothoid(kNorth, 100, 0, 0.01);
  ASSERT_TRUE(spiral);
  expect_point(spiral->point_at(50), 49.92193149366025578152L, -2.08100934017736342887L,
               std::cos(0.125L), -std::sin(0.125L), 1e-12L);
  expect_point(spiral->point_at(100), 97.52876882003445449753L, -16.37140473757005852533L,
               std::cos(0.5L), -std::sin(0.5L), 1e-12L);
  // Turning right it is the mirror image.
  const auto mirror = AlignmentElement::clothoid(kNorth, 100, 0, -0.01);
  ASSERT_TRUE(mirror);
  expect_point(mirror->point_at(100), 97.52876882003445449753L, 16.37140473757005852533L,
               std::cos(0.5L), std::sin(0.5L), 1e-12L);
}

TEST_F(AlignmentElementTest, ClothoidFeetAtItsEndsAndBeyond) {
  const auto spiral = AlignmentElement::clothoid({1e7, -1e7, 1, 1}, 100, 0, 0.01);
  ASSERT_TRUE(spiral);
  for (const Ext s : {0.0L, 50.0L, 100.0L}) {
    SCOPED_TRACE(static_cast<double>(s));
    for (const Ext offset : {0.0L, 12.5L, -40.0L}) {
      const PlanPoint p = spiral->position(s, offset);
      expect_foot(spiral->nearest(p.x, p.y), s, offset, 1e-9L);
    }
  }
  const ElementPoint start = spiral->point_at(0);
  const ElementPoint end = spiral->point_at(100);
  EXPECT_FALSE(spiral->nearest(start.x - start.tx * 1e-6L, start.y - start.ty * 1e-6L));
  EXPECT_FALSE(spiral->nearest(end.x + end.tx * 1e-6L, end.y + end.ty * 1e-6L));
  // Within the slack of an end, the end is the foot.
  expect_foot(spiral->nearest(start.x - start.tx * 1e-10L, start.y - start.ty * 1e-10L), 0, 0,
              1e-9L);
  expect_foot(spiral->nearest(end.x + end.tx * 1e-10L, end.y + end.ty * 1e-10L), 100, 0, 1e-9L);
}

// Newton's last step on this foot rounds to no step at all; taking that for a step out of
// the bracket, the search once bisected away from the root and stopped 1.2e-9 m off it.
// The point is 84.98555509366292 m left of arc length 13433.165835368554 (30 digits).
TEST_F(AlignmentElementTest, FootStaysWhereNewtonConverged) {
  const auto spiral = AlignmentElement::clothoid(
      {-6042003.243550057, -7825034.7762309015, -0.6105062601451294, -0.7920114306773657},
      16330.386593794992, -2.7545981355014793e-05, 0.00012837408079157853);
  ASSERT_TRUE(spiral);
  expect_foot(spiral->nearest(-6051163.823545832728330121L, -7834592.891997069221450369L),
              13433.165835368554L, 84.98555509366292L, 1e-11L);
}

// A clothoid whose curvatures are equal is an arc, and one whose curvatures are zero a line:
// its quadrature must agree with their closed forms, also over many turns of a tight circle.
TEST_F(AlignmentElementTest, ClothoidQuadratureAgreesWithTheClosedForms) {
  const ElementStart start{-3e6, 5e6, -2, 7};
  struct Case {
    double k, length;
  };
  // A line of 20 km, an arc of radius 100 km, and 2 km of a radius of 20 m: 100 radians.
  for (const Case& c : {Case{0, 20000}, Case{1e-5, 20000}, Case{-1.0 / 20, 2000}}) {
    SCOPED_TRACE(c.k);
    const auto arc = AlignmentElement::arc(start, c.length, c.k);
    const auto spiral = AlignmentElement::clothoid(start, c.length, c.k, c.k);
    ASSERT_TRUE(arc && spiral);
    for (const Ext s : {0.0L, 0.37L, 123.456L, arc->length() / 3, arc->length()}) {
      const ElementPoint a = arc->point_at(s);
      expect_point(spiral->point_at(s), a.x, a.y, a.tx, a.ty, 1e-9L);
    }
  }
}

TEST_F(AlignmentElementTest, VeryShortElements) {
  const ElementStart start{1e7, 1e7, 0, -1};  // heading west: its left is south
  const auto line = AlignmentElement::line(start, 1e-6);
  const auto arc = AlignmentElement::arc(start, 1e-6, 1.0 / 20);
  const auto spiral = AlignmentElement::clothoid(start, 1e-6, 1.0 / 20, -1.0 / 30);
  for (const auto& element : {line, arc, spiral}) {
    ASSERT_TRUE(element);
    const ElementPoint end = element->point_at(element->length());
    expect_near(end.x, 1e7, 1e-12L);
    expect_near(end.y, 1e7 - 1e-6L, 1e-12L);
    const PlanPoint left = element->position(0.5e-6L, 3);  // heading west, left is south
    expect_near(left.x, 1e7L - 3, 1e-9L);
    expect_foot(element->nearest(left.x, left.y), 0.5e-6L, 3, 1e-12L);
    EXPECT_FALSE(element->nearest(1e7L - 3, 1e7L + 1e-6L));
  }
}

// The programs test the sticky failure flags after a point's arithmetic: nothing here may
// raise one, not at an arc's centre, not on a straight arc, not at the ends.
TEST_F(AlignmentElementTest, RaisesNoFailureFlag) {
  fp::clear_trap_flags();
  const auto straight_arc = AlignmentElement::arc(kNorth, 10, 0);
  const auto arc = AlignmentElement::arc(kNorth, 300, 1.0 / 128);
  const auto spiral = AlignmentElement::clothoid({5e6, 5e6, -1, 1e-300}, 500, 0.02, -0.03);
  for (const auto& element : {straight_arc, arc, spiral}) {
    ASSERT_TRUE(element);
    for (const Ext s : {0.0L, element->length() / 2, element->length()}) {
      const PlanPoint p = element->position(s, -7.5L);
      (void)element->nearest(p.x, p.y);
    }
    (void)element->nearest(0, -128);
    (void)element->nearest(1.7e308L, -1.7e308L);
    (void)element->nearest(1e4000L, 0);
  }
  EXPECT_FALSE(fp::any_trap_flag());
}

}  // namespace
}  // namespace offset_survey::alignment_element_test
