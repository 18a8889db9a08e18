// Alignment elements against an independent computation at 30 significant digits: the
// cases and their reference points are written by alignment_reference.py (mpmath), which
// CTest runs first. For each case, the point at (s, offset) must be the reference point,
// the foot of the reference point must be (s, offset) again, and the point at that foot
// the reference point; the largest differences are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/alignment_element.h"
#include "geometry/fp_env.h"
#include "geometry/reference_lines.h"

namespace offset_survey::alignment_reference_test {
namespace {

// What the reference computation guarantees with room to spare: its own error is below
// 1e-20 m; the one of the code under test is below 1e-9 m in the header's domain.
constexpr Ext kTolerance = 1e-9L;

struct Case {
  std::string text;  // the case's line, for the trace
  std::string kind;
  ElementStart start;
  double length = 0, k0 = 0, k1 = 0, s = 0, offset = 0;
  Ext x = 0, y = 0;
};

std::vector<Case> read_cases(const char* path) {
  std::vector<Case> cases;
  for (const tests::ReferenceLine& line : tests::read_reference_lines(path)) {
    // Named, not bound: Clang 14 lets no lambda capture a structured binding.
    const std::vector<std::string>& words = line.words;
    if (words.size() != 12) continue;
    const auto number = [&](std::size_t i) { return std::strtod(words[i].c_str(), nullptr); };
    Case c;
    c.text = line.text;
    c.kind = words[0];
    c.start = {number(1), number(2), number(3), number(4)};
    c.length = number(5), c.k0 = number(6), c.k1 = number(7), c.s = number(8);
    c.offset = number(9);
    c.x = std::strtold(words[10].c_str(), nullptr);
    c.y = std::strtold(words[11].c_str(), nullptr);
    cases.push_back(c);
  }
  return cases;
}

std::optional<AlignmentElement> build(const Case& c) {
  if (c.kind == "line") return AlignmentElement::line(c.start, c.length);
  if (c.kind == "arc") return AlignmentElement::arc(c.start, c.length, c.k0);
  return AlignmentElement::clothoid(c.start, c.length, c.k0, c.k1);
}

struct Largest {
  Ext forward = 0, along = 0, across = 0;
};

TEST(AlignmentReference, PointsAndFeetAgreeWithThirtyDigits) {
  fp::set_run_environment();
  const std::vector<Case> cases = read_cases(OFFSET_SURVEY_ALIGNMENT_CASES);
  ASSERT_GE(cases.size(), 100u) << "the reference cases were not written: "
                                << OFFSET_SURVEY_ALIGNMENT_CASES;
  Largest largest;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<AlignmentElement> element = build(c);
    ASSERT_TRUE(element);
    const PlanPoint point = element->position(c.s, c.offset);
    const Ext forward = std::hypot(point.x - c.x, point.y - c.y);
    const std::optional<ElementFoot> foot = element->nearest(c.x, c.y);
    ASSERT_TRUE(foot);
    const PlanPoint back = element->position(foot->s, foot->offset);
    EXPECT_LE(std::hypot(back.x - c.x, back.y - c.y), kTolerance);  // the round trip
    const Ext along = std::fabs(foot->s - c.s);
    const Ext across = std::fabs(foot->offset - c.offset);
    EXPECT_LE(forward, kTolerance);
    EXPECT_LE(along, kTolerance);
    EXPECT_LE(across, kTolerance);
    largest = {std::max(largest.forward, forward), std::max(largest.along, along),
               std::max(largest.across, across)};
  }
  std::printf(
      "%zu cases; largest difference: point %.2Le m, foot's arc length %.2Le m, "
      "offset %.2Le m\n",
      cases.size(), largest.forward, largest.along, largest.across);
}

}  // namespace
}  // namespace offset_survey::alignment_reference_test
