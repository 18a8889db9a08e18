// Design profiles against an independent computation at 30 significant digits: the profiles
// and their reference heights are written by profile_reference.py (mpmath), which CTest runs
// first. Every height must be the reference's, and at every joint between a grade and a
// curve, or between a curve's halves, height and grade must run on without a step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "geometry/reference_lines.h"
#include "geometry/vertical_profile.h"

namespace offset_survey::profile_reference_test {
namespace {

// The reference's own error is below 1e-20; the heights reach 10,000, whose extended
// format's last place is 1e-15.
constexpr Ext kHeightTolerance = 1e-9L;
constexpr Ext kTolerance = 1e-3L;  // the rounding a file's curves may overlap by

struct Sample {
  Ext station = 0;
  Ext height = 0;
};

struct Case {
  std::vector<ProfileVertex> vertices;
  std::vector<Ext> joints;
  std::vector<Sample> samples;
};

ProfileVertex vertex_of(const std::vector<std::string>& words) {
  const auto number = [&](std::size_t i) {
    return static_cast<Ext>(std::strtod(words[i].c_str(), nullptr));
  };
  ProfileVertex vertex{number(1), number(2)};
  if (words[3] == "parabola") {
    vertex.curve = VerticalCurve::parabola;
    vertex.length_in = number(4);
    vertex.length_out = number(5);
  } else if (words[3] == "circle") {
    vertex.curve = VerticalCurve::circle;
    vertex.radius = number(4);
  }
  return vertex;
}

std::vector<Case> read_cases(const char* path) {
  std::vector<Case> cases;
  for (const tests::ReferenceLine& line : tests::read_reference_lines(path)) {
    const std::vector<std::string>& words = line.words;
    if (words.empty()) continue;
    if (words[0] == "profile") cases.emplace_back();
    if (cases.empty()) continue;
    Case& c = cases.back();
    if (words[0] == "v") c.vertices.push_back(vertex_of(words));
    if (words[0] == "e") c.joints.push_back(std::strtold(words[1].c_str(), nullptr));
    if (words[0] == "h") {
      c.samples.push_back(
          {std::strtod(words[1].c_str(), nullptr), std::strtold(words[2].c_str(), nullptr)});
    }
  }
  return cases;
}

TEST(ProfileReference, HeightsAreTheReferencesAndRunOnAtEveryJoint) {
  const std::vector<Case> cases = read_cases(OFFSET_SURVEY_PROFILE_CASES);
  ASSERT_GE(cases.size(), 100u);
  Ext worst_height = 0;
  Ext worst_step = 0;
  Ext worst_kink = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("profile " + std::to_string(k + 1));
    const auto made = VerticalProfile::make(cases[k].vertices, kTolerance);
    ASSERT_TRUE(std::holds_alternative<VerticalProfile>(made));
    const VerticalProfile& profile = std::get<VerticalProfile>(made);
    for (const Sample& sample : cases[k].samples) {
      const auto height = profile.height_at(sample.station);
      ASSERT_TRUE(height.has_value());
      worst_height = std::max(worst_height, std::fabs(*height - sample.height));
    }
    for (const Ext joint : cases[k].joints) {
      if (joint <= profile.first_station()) continue;
      // Just before the joint and at it: the piece before and the piece after.
      const Ext before = std::nextafter(joint, -HUGE_VALL);
      worst_step =
          std::max(worst_step, std::fabs(*profile.height_at(joint) - *profile.height_at(before)));
      worst_kink =
          std::max(worst_kink, std::fabs(*profile.grade_at(joint) - *profile.grade_at(before)));
    }
  }
  std::printf("largest differences: height %.3Lg, step %.3Lg, grade %.3Lg\n", worst_height,
              worst_step, worst_kink);
  EXPECT_LE(worst_height, kHeightTolerance);
  EXPECT_LE(worst_step, kHeightTolerance);
  EXPECT_LE(worst_kink, kHeightTolerance);
}

}  // namespace
}  // namespace offset_survey::profile_reference_test
