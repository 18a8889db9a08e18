/*
 * Names each joint of an alignment from the shapes on its two sides. key_points() passes each
 * neighbouring pair of elements to joint_kind(), which reduces both to a Shape and looks at
 * curvature signs only where two curves meet.
 */
#include "geometry/key_points.h"

namespace offset_survey {

namespace {

enum class Shape { tangent, curve, spiral };

Shape shape_of(const AlignmentElement& element) {
  switch (element.kind()) {
    case ElementKind::line: return Shape::tangent;
    // An arc of zero curvature must not count as a curve: the sign test in joint_kind() would
    // treat it as turning the non-positive way.
    case ElementKind::arc: return element.start_curvature() == 0 ? Shape::tangent : Shape::curve;
    case ElementKind::clothoid: return Shape::spiral;
  }
  return Shape::tangent;
}

}  // namespace

std::string_view joint_kind(const AlignmentElement& before, const AlignmentElement& after) {
  const Shape from = shape_of(before);
  const Shape to = shape_of(after);
  switch (from) {
    case Shape::tangent: return to == Shape::tangent ? "PI" : to == Shape::curve ? "PC" : "TS";
    case Shape::curve:
      if (to == Shape::tangent) return "PT";
      if (to == Shape::spiral) return "CS";
      // Curvatures 0.01 then 0.002 give PCC, 0.01 then -0.01 PRC.
      return (before.end_curvature() > 0) == (after.start_curvature() > 0) ? "PCC" : "PRC";
    case Shape::spiral: return to == Shape::tangent ? "ST" : to == Shape::curve ? "SC" : "SS";
  }
  return "PI";
}

std::vector<KeyPoint> key_points(const Alignment& alignment) {
  std::vector<KeyPoint> points;
  // n elements have n - 1 joints, plus the two ends.
  points.reserve(alignment.size() + 1);
  points.push_back({0, "start"});
  for (std::size_t i = 1; i < alignment.size(); ++i) {
    points.push_back({alignment.start_of(i),
                      joint_kind(alignment.part(i - 1).element, alignment.part(i).element)});
  }
  points.push_back({alignment.length(), "end"});
  return points;
}

}  // namespace offset_survey
