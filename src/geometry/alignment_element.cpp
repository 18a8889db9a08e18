// Notation:
//   (x0, y0), (tx0, ty0)   the start and the unit start direction; (ty0, -tx0) is its left
//   s, L                    arc length from the start, and the element's length
//   k0, k1, rate            the curvatures at the start and the end, and (k1 - k0) / L
//   phi(s)                  the turn angle from the start direction, positive left
//   (u, v)                  a vector in the start's frame: u along (tx0, ty0), v to its left
//
// The chord from the start to the point at s is (integral of cos phi, integral of sin phi)
// in the start's frame; the tangent there is (cos phi, sin phi) in that frame. A line has
// phi = 0; an arc phi = k*s, with the closed forms u = sin(k*s)/k and
// v = (1 - cos(k*s))/k = sin(k*s)^2/(k*(1 + cos(k*s))), both well conditioned as k goes to 0
// (they tend to s and 0) and both from the one cos and sin of the tangent; a clothoid is
// integrated (turning_curve.h).
#include "geometry/alignment_element.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace offset_survey {

namespace {

bool finite(double value) { return std::isfinite(value); }

bool start_usable(const ElementStart& start) {
  return finite(start.x0) && finite(start.y0) && finite(start.dx) && finite(start.dy) &&
         (start.dx != 0 || start.dy != 0);
}

// Written so that a NaN fails: the comparisons are true only for numbers in the domain.
bool shape_usable(double length, double k0, double k1) {
  if (!(length > 0) || !finite(length) || !finite(k0) || !finite(k1)) return false;
  const Ext k_max = std::max(std::fabs(static_cast<Ext>(k0)), std::fabs(static_cast<Ext>(k1)));
  return k_max * length <= kMaxTurning;
}

}  // namespace

AlignmentElement::AlignmentElement(ElementKind kind, const ElementStart& start, Ext length, Ext k0,
                                   Ext k1)
    : kind_(kind), x0_(start.x0), y0_(start.y0), tx0_(0), ty0_(0), length_(length) {
  const Ext norm = std::hypot(static_cast<Ext>(start.dx), static_cast<Ext>(start.dy));
  tx0_ = start.dx / norm;
  ty0_ = start.dy / norm;
  turning_.k0 = k0;
  turning_.rate = (k1 - k0) / length;
  if (kind == ElementKind::clothoid) table_ = ClothoidTable(turning_, length_);
}

std::optional<AlignmentElement> AlignmentElement::line(const ElementStart& start, double length) {
  if (!start_usable(start) || !shape_usable(length, 0, 0)) return std::nullopt;
  return AlignmentElement(ElementKind::line, start, length, 0, 0);
}

std::optional<AlignmentElement> AlignmentElement::arc(const ElementStart& start, double length,
                                                      double curvature) {
  if (!start_usable(start) || !shape_usable(length, curvature, curvature)) return std::nullopt;
  return AlignmentElement(ElementKind::arc, start, length, curvature, curvature);
}

std::optional<AlignmentElement> AlignmentElement::clothoid(const ElementStart& start, double length,
                                                           double k0, double k1) {
  if (!start_usable(start) || !shape_usable(length, k0, k1)) return std::nullopt;
  return AlignmentElement(ElementKind::clothoid, start, length, k0, k1);
}

Ext AlignmentElement::max_curvature() const {
  return std::max(std::fabs(start_curvature()), std::fabs(end_curvature()));
}

ElementPoint AlignmentElement::point_at(Ext s) const {
  assert(s >= 0 && s <= length_);
  const LocalPoint local = local_at(s);
  const PlanPoint step = to_plan(tx0_, ty0_, local.chord.u, local.chord.v);
  const PlanPoint tangent = to_plan(tx0_, ty0_, local.tangent.u, local.tangent.v);
  return {x0_ + step.x, y0_ + step.y, tangent.x, tangent.y};
}

}  // namespace offset_survey
