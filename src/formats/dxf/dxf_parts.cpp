#include "formats/dxf/dxf_parts.h"

#include <cmath>

namespace offset_survey::formats::dxf {

namespace {

constexpr Ext kShortest = 0.001L;  // pieces shorter than 1 mm are left out

// The arc from `start` heading along (dx, dy), made a unit vector here, of `length` and
// `curvature`.
std::optional<AlignmentPart> arc_heading(const PlanPoint& start, Ext dx, Ext dy, Ext length,
                                         Ext curvature) {
  const Ext norm = std::hypot(dx, dy);
  if (!(norm > 0) || !std::isfinite(norm)) return std::nullopt;
  const ElementStart at{static_cast<double>(start.x), static_cast<double>(start.y),
                        static_cast<double>(dx / norm), static_cast<double>(dy / norm)};
  auto arc = AlignmentElement::arc(at, static_cast<double>(length), static_cast<double>(curvature));
  if (!arc) return std::nullopt;
  return AlignmentPart{std::move(*arc), nullptr};
}

}  // namespace

// With t the bulge and theta = 4 atan(t) the turn, the chord c is 2 R sin(theta/2), and
// sin(theta/2) = 2t / (1 + t^2), cos(theta/2) = (1 - t^2) / (1 + t^2): no angle is rounded
// on the way to the radius or the start direction.
Ext bulge_length(const PlanPoint& from, const PlanPoint& to, double bulge) {
  const Ext chord = std::hypot(to.x - from.x, to.y - from.y);
  if (bulge == 0) return chord;
  const Ext t = std::fabs(static_cast<Ext>(bulge));
  return chord * (1 + t * t) * std::atan(t) / t;
}

std::optional<AlignmentPart> bulge_part(const PlanPoint& from, const PlanPoint& to, double bulge) {
  if (!std::isfinite(bulge)) return std::nullopt;
  if (bulge == 0)
    return AlignmentPart::straight(static_cast<double>(from.x), static_cast<double>(from.y),
                                   static_cast<double>(to.x), static_cast<double>(to.y));
  const Ext dx = to.x - from.x;
  const Ext dy = to.y - from.y;
  const Ext t = bulge;
  const Ext chord = std::hypot(dx, dy);
  if (!(chord > 0)) return std::nullopt;
  // The start direction is the chord turned back by half the turn: a left turn leaves to
  // the right of its chord. Angles from x towards y grow clockwise on the plan.
  const Ext cos_half = (1 - t * t) / (1 + t * t);
  const Ext sin_half = 2 * t / (1 + t * t);
  const Ext curvature = 4 * t / (chord * (1 + t * t));
  return arc_heading(from, dx * cos_half - dy * sin_half, dx * sin_half + dy * cos_half,
                     bulge_length(from, to, bulge), curvature);
}

bool add_bulge_piece(std::vector<AlignmentPart>& parts, PlanPoint& from, const PlanPoint& to,
                     double bulge) {
  if (!(bulge_length(from, to, bulge) >= kShortest)) return true;
  auto part = bulge_part(from, to, bulge);
  if (!part) return false;
  parts.push_back(std::move(*part));
  from = to;
  return true;
}

// The centre is on the left of the start direction for a left turn, on the right for a
// right turn: the direction is the radius vector turned a quarter the other way.
std::optional<AlignmentPart> centre_arc_part(const PlanPoint& start, const PlanPoint& centre,
                                             Ext radius, Ext turn) {
  const Ext sign = turn > 0 ? 1 : -1;
  const Ext r0x = start.x - centre.x;
  const Ext r0y = start.y - centre.y;
  return arc_heading(start, sign * r0y, -sign * r0x, radius * std::fabs(turn), sign / radius);
}

}  // namespace offset_survey::formats::dxf
