// Alignments for the sketch's tests in memory: their elements, a definition as a file gives
// it, and a line with a quarter circle after it.
#ifndef OFFSET_SURVEY_TESTS_SKETCH_ALIGNMENT_PARTS_H
#define OFFSET_SURVEY_TESTS_SKETCH_ALIGNMENT_PARTS_H

#include <numbers>
#include <utility>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/alignment.h"
#include "geometry/alignment_element.h"

namespace offset_survey::sketch {

inline AlignmentPart line(double x0, double y0, double x1, double y1) {
  return *AlignmentPart::straight(x0, y0, x1, y1);
}
inline AlignmentPart arc(const ElementStart& start, double length, double curvature) {
  return {*AlignmentElement::arc(start, length, curvature), nullptr};
}
inline AlignmentPart clothoid(const ElementStart& start, double length, double k0, double k1) {
  return {*AlignmentElement::clothoid(start, length, k0, k1), nullptr};
}

inline formats::AlignmentDefinition definition(std::vector<AlignmentPart> parts, double start = 0,
                                               std::vector<StationEquation> equations = {}) {
  return {"", 1, Alignment(std::move(parts)), start, std::move(equations), {}, {}};
}

// A line north from (0, 0) to (100, 0), then a quarter circle of radius 100 turning left:
// 100 + 50·pi = 257.0796 long.
inline std::vector<AlignmentPart> line_and_quarter() {
  std::vector<AlignmentPart> parts;
  parts.push_back(line(0, 0, 100, 0));
  parts.push_back(arc({100, 0, 1, 0}, 100 * std::numbers::pi / 2, 0.01));
  return parts;
}

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_TESTS_SKETCH_ALIGNMENT_PARTS_H
