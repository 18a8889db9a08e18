// The design profile: heights on grades and curves, and the vertices it refuses.
#include "geometry/vertical_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace offset_survey::vertical_profile_test {
namespace {

constexpr Ext kMillimetre = 0.001L;

ProfileVertex plain(Ext station, Ext height) { return {station, height}; }

ProfileVertex parabola(Ext station, Ext height, Ext in, Ext out) {
  return {station, height, VerticalCurve::parabola, in, out, 0};
}

ProfileVertex circle(Ext station, Ext height, Ext radius) {
  return {station, height, VerticalCurve::circle, 0, 0, radius};
}

VerticalProfile made(const std::vector<ProfileVertex>& vertices) {
  auto profile = VerticalProfile::make(vertices, kMillimetre);
  EXPECT_TRUE(std::holds_alternative<VerticalProfile>(profile));
  return std::get<VerticalProfile>(profile);
}

TEST(VerticalProfile, ACrestParabolaRoundsTheVertexByAnEighthOfItsLengthTimesTheTurn) {
  const VerticalProfile profile =
      made({plain(0, 100), parabola(200, 104, 50, 50), plain(400, 100)});
  const struct {
    Ext station, height;
  } cases[] = {{0, 100}, {100, 102}, {150, 103}, {200, 103.5L}, {250, 103}, {300, 102}, {400, 100}};
  for (const auto& [station, height] : cases) {
    EXPECT_NEAR(static_cast<double>(*profile.height_at(station)), static_cast<double>(height),
                1e-12)
        << static_cast<double>(station);
  }
  EXPECT_FALSE(profile.height_at(-0.001L).has_value());
  EXPECT_FALSE(profile.height_at(400.001L).has_value());
  EXPECT_FALSE(profile.height_at(std::numeric_limits<Ext>::quiet_NaN()).has_value());
}

// The sign of a radius says nothing: the grades say crest or sag, as exporters disagree.
TEST(VerticalProfile, ACircleIsACrestOrASagByItsGradesWhateverTheSignOfItsRadius) {
  for (const Ext radius : {5000.0L, -5000.0L}) {
    const VerticalProfile crest = made({plain(0, 100), circle(300, 106, radius), plain(600, 100)});
    const VerticalProfile sag = made({plain(0, 100), circle(300, 94, radius), plain(600, 100)});
    // The arc passes the vertex at R (sec(turn / 2) - 1) from it, with sec = sqrt(1 + g^2)
    // for grades of +g and -g: below a crest's vertex, above a sag's.
    const double external = 5000 * (std::sqrt(1.0004) - 1);
    EXPECT_NEAR(static_cast<double>(*crest.height_at(300)), 106 - external, 1e-10);
    EXPECT_NEAR(static_cast<double>(*sag.height_at(300)), 94 + external, 1e-10);
    EXPECT_NEAR(static_cast<double>(*crest.grade_at(300)), 0, 1e-15);
  }
  // The arc is the grades' change over its radius long: 2 * atan(0.02) * 5000.
  EXPECT_NEAR(static_cast<double>(vertical_arc_length(0.02L, -0.02L, -5000)),
              2 * std::atan(0.02) * 5000, 1e-9);
}

TEST(VerticalProfile, RefusesVerticesThatMakeNoProfile) {
  const Ext nan = std::numeric_limits<Ext>::quiet_NaN();
  const struct {
    std::string name;
    std::vector<ProfileVertex> vertices;
    ProfileProblem problem;
    std::size_t vertex;
  } cases[] = {
      {"one vertex", {plain(0, 100)}, ProfileProblem::too_few_vertices, 0},
      {"no height", {plain(0, 100), plain(10, nan)}, ProfileProblem::not_finite, 1},
      {"the same station twice", {plain(0, 100), plain(0, 101)}, ProfileProblem::not_increasing, 1},
      {"stations going back", {plain(10, 100), plain(0, 101)}, ProfileProblem::not_increasing, 1},
      {"a parabola of no length",
       {plain(0, 100), parabola(100, 102, 0, 0), plain(200, 100)},
       ProfileProblem::not_positive,
       1},
      {"a circle of no radius",
       {plain(0, 100), circle(100, 102, 0), plain(200, 100)},
       ProfileProblem::not_positive,
       1},
      {"a curve at the first vertex",
       {parabola(0, 100, 10, 10), plain(100, 102), plain(200, 100)},
       ProfileProblem::curve_at_an_end,
       0},
      {"a curve past the vertex before it",
       {plain(0, 100), parabola(100, 102, 100.002L, 10), plain(200, 100)},
       ProfileProblem::past_the_vertex,
       1},
      {"a curve past the vertex after it",
       {plain(0, 100), parabola(100, 102, 10, 101), plain(200, 100)},
       ProfileProblem::past_the_vertex,
       1},
      {"two curves that overlap",
       {plain(0, 100), parabola(100, 102, 50, 60), parabola(200, 100, 50, 10), plain(300, 101)},
       ProfileProblem::overlap,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto profile = VerticalProfile::make(c.vertices, kMillimetre);
    ASSERT_TRUE(std::holds_alternative<ProfileFault>(profile));
    EXPECT_EQ(std::get<ProfileFault>(profile).problem, c.problem);
    EXPECT_EQ(std::get<ProfileFault>(profile).vertex, c.vertex);
  }
}

// Real files round their values to the millimetre: curves that meet, or reach a vertex, by
// that much are taken, and heights run on across them.
TEST(VerticalProfile, CurvesThatMeetWithinTheRoundingAreTaken) {
  const VerticalProfile profile = made({plain(0, 100), parabola(100, 102, 50, 50.0004L),
                                        parabola(200, 100, 49.9998L, 50), plain(300, 101)});
  const Ext meet = 150;
  // A millimetre across the meeting at a grade of 2%: 0.02 mm, and no step.
  EXPECT_NEAR(static_cast<double>(*profile.height_at(meet + 0.0005L)),
              static_cast<double>(*profile.height_at(meet - 0.0005L)), 2.1e-5);
  std::size_t hint = 0;
  for (Ext station = 0; station <= 300; station += 7) {
    EXPECT_EQ(*profile.height_at(station, &hint), *profile.height_at(station))
        << static_cast<double>(station);
  }
}

// Each station finds its own piece wherever the search starts: at a vertex the grade after
// it, a step below the grade before it, with vertices crowded a centimetre apart among ones
// kilometres apart, and the stations asked for out of order, with and without a hint.
TEST(VerticalProfile, EveryStationFindsItsGradeAmongManyUnevenVerticesInAnyOrder) {
  std::vector<ProfileVertex> vertices;
  Ext station = 1000;
  for (int i = 0; i < 400; ++i) {
    vertices.push_back(plain(station, (i % 3 == 0 ? 50 : 40) + (i % 7) * 0.25L));
    station += i % 5 == 0 ? 0.01L : (i % 5 == 1 ? 2500 : 37.5L);
  }
  const VerticalProfile profile = made(vertices);
  std::vector<std::size_t> order;
  for (std::size_t i = 1; i + 1 < vertices.size(); ++i) order.push_back((i * 151) % 398 + 1);
  std::size_t hint = 0;
  for (const std::size_t i : order) {
    const ProfileVertex& v = vertices[i];
    const Ext in = (v.height - vertices[i - 1].height) / (v.station - vertices[i - 1].station);
    const Ext out = (vertices[i + 1].height - v.height) / (vertices[i + 1].station - v.station);
    const Ext below = std::nextafter(v.station, Ext{0});
    EXPECT_EQ(*profile.grade_at(v.station), out) << i;
    EXPECT_EQ(*profile.grade_at(below), in) << i;
    EXPECT_EQ(*profile.grade_at(v.station, &hint), out) << i;
    EXPECT_EQ(*profile.grade_at(below, &hint), in) << i;
  }
}

}  // namespace
}  // namespace offset_survey::vertical_profile_test
