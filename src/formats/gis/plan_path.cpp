#include "formats/gis/plan_path.h"

#include <cmath>
#include <numbers>

#include "geometry/chord_pieces.h"

namespace offset_survey::formats {

namespace {

GisStep step_at(const AlignmentElement& element, Ext s) {
  const ElementPoint at = element.point_at(s);
  return {static_cast<double>(at.x), static_cast<double>(at.y)};
}

// An arc in pieces of at most half a turn, each given by its end and its middle: three
// points pin a circle, and a piece shorter than the circle leaves no doubt which way round.
// The centre and radius are the design's: from the arc's start, a radius to its left where
// it turns left (curvature > 0), to its right where it turns right.
void add_arc(const AlignmentElement& element, std::vector<GisStep>& path) {
  if (element.start_curvature() == 0) {  // a bulge of 0: a straight piece
    path.push_back(step_at(element, element.length()));
    return;
  }
  const ElementPoint start = element.point_at(0);
  const Ext across = 1 / element.start_curvature();  // signed radius
  const auto centre_x = static_cast<double>(start.x + across * start.ty);
  const auto centre_y = static_cast<double>(start.y - across * start.tx);
  const Ext turn = element.length() * std::fabs(element.start_curvature());
  const auto pieces = static_cast<int>(std::max(Ext{1}, std::ceil(turn / std::numbers::pi_v<Ext>)));
  const Ext length = element.length() / pieces;
  for (int i = 0; i < pieces; ++i) {
    GisStep step = step_at(element, i + 1 == pieces ? element.length() : length * (i + 1));
    const GisStep middle = step_at(element, length * (i + Ext{0.5}));
    step.arc = true;
    step.mid_x = middle.x;
    step.mid_y = middle.y;
    step.centre_x = centre_x;
    step.centre_y = centre_y;
    step.radius = static_cast<double>(std::fabs(across));
    path.push_back(step);
  }
}

void add_chords(const AlignmentElement& element, double tolerance, std::vector<GisStep>& path) {
  const Ext pieces = std::min(chord_pieces(element, 1, tolerance), kMostCurveVertices);
  const Ext length = element.length() / pieces;
  for (Ext i = 1; i < pieces; ++i) path.push_back(step_at(element, length * i));
  path.push_back(step_at(element, element.length()));
}

}  // namespace

std::vector<GisStep> plan_path(const Alignment& alignment, double tolerance) {
  std::vector<GisStep> path;
  if (alignment.size() == 0) return path;
  path.push_back(step_at(alignment.part(0).element, 0));
  for (std::size_t i = 0; i < alignment.size(); ++i) {
    const AlignmentElement& element = alignment.part(i).element;
    switch (element.kind()) {
      case ElementKind::line: path.push_back(step_at(element, element.length())); break;
      case ElementKind::arc: add_arc(element, path); break;
      case ElementKind::clothoid: add_chords(element, tolerance, path); break;
    }
  }
  return path;
}

}  // namespace offset_survey::formats
