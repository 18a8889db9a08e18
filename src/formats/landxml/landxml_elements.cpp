// Notation:
//   S, C, E, PI       an element's Start, Center, End and PI as the file gives them
//   r0 = S - C        the radius vector to an arc's start; r1 = E - C to its end
//   sign              +1 for rot="ccw" (a left turn), -1 for rot="cw"
//
// Angles measured from x (north) towards y (east), as atan2(y, x) gives them, grow
// clockwise on the plan: a left turn is a decreasing angle.
#include "formats/landxml/landxml_elements.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "formats/landxml/landxml_arc_sweep.h"
#include "numbers/result_format.h"

namespace offset_survey::formats::landxml {

namespace {

constexpr Ext kTwoPi = 6.283185307179586476925286766559005768L;

PlanPoint plan(const LandXmlPoint& point) { return {point.x, point.y}; }

Ext distance_between(const PlanPoint& a, const PlanPoint& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

PlanPoint end_of(const AlignmentElement& element) {
  const ElementPoint end = element.point_at(element.length());
  return {end.x, end.y};
}

Ext sign_of(Rotation rot) { return rot == Rotation::ccw ? 1 : -1; }

// The start of an element at `at` heading along (dx, dy), made a unit vector here, so that a
// direction between far-apart points cannot overflow on its way to a double. None where
// (dx, dy) is (0, 0).
std::optional<ElementStart> start_heading(const LandXmlPoint& at, Ext dx, Ext dy) {
  const Ext norm = std::hypot(dx, dy);
  if (!(norm > 0)) return std::nullopt;
  return ElementStart{at.x, at.y, static_cast<double>(dx / norm), static_cast<double>(dy / norm)};
}

ElementBuild one_part(const LandXmlPoint& start, const PlanPoint& end, AlignmentPart part) {
  BuiltElement built{{}, plan(start), end};
  built.parts.push_back(std::move(part));
  return built;
}

ElementBuild build_line(const LandXmlElement& element, const LandXmlLine& line) {
  if (line.start.x == line.end.x && line.start.y == line.end.y)
    return error_at(element.line, "Line: Start and End are the same point");
  auto part = AlignmentPart::straight(line.start.x, line.start.y, line.end.x, line.end.y);
  if (!part) return error_at(element.line, "Line: its length is beyond the range of a double");
  // A line keeps its exact end points: its end is the file's End, not a computed one.
  return one_part(line.start, plan(line.end), std::move(*part));
}

ElementBuild build_irregular_line(const LandXmlElement& element,
                                  const LandXmlIrregularLine& polyline) {
  BuiltElement built{{}, plan(polyline.points.front()), {}};
  const LandXmlPoint* previous = &polyline.points.front();
  for (const LandXmlPoint& point : polyline.points) {
    if (point.x == previous->x && point.y == previous->y) continue;
    auto part = AlignmentPart::straight(previous->x, previous->y, point.x, point.y);
    if (!part)
      return error_at(element.line,
                      "IrregularLine: a piece's length is beyond the range of a double");
    built.parts.push_back(std::move(*part));
    previous = &point;
  }
  if (built.parts.empty())
    return error_at(element.line, "IrregularLine: all its points are the same point");
  built.end = plan(*previous);
  return built;
}

// Why an arc of this length cannot be built, or nothing: its length from the geometry
// underflows or overflows the double range.
std::optional<std::string> length_fault(Ext length) {
  if (!(length > 0)) return "Curve: its length is too small to compute";
  if (!std::isfinite(static_cast<double>(length)))
    return "Curve: its length is beyond the range of a double";
  return std::nullopt;
}

// The file's End against where the element's geometry ends.
std::optional<AlignmentFileError> end_fault(const LandXmlElement& element, std::string_view kind,
                                            const AlignmentElement& built, const LandXmlPoint& end,
                                            const Tolerance& tolerance) {
  const Ext apart = distance_between(end_of(built), plan(end));
  if (!tolerance.exceeded_by(apart)) return std::nullopt;
  return error_at(element.line, std::string(kind) + ": End is " + tolerance.apart(apart) +
                                    " from where its geometry ends");
}

// The radius an arc is built with. Its Start and Center are its geometry; the file's radius
// checks them. Within 1 mm the file's radius is taken, the design value the coordinates
// were rounded from. Design programs write the attribute and the coordinates from separate
// computations: a radius off by more than that but by no more than 1e-5 of itself is a
// warning, and the arc follows its Start and Center; beyond that the file is wrong.
std::variant<Ext, AlignmentFileError> arc_radius(const LandXmlElement& element,
                                                 const LandXmlCurve& curve,
                                                 const Tolerance& tolerance,
                                                 std::vector<AlignmentWarning>& warnings) {
  const Ext to_start = distance_between(plan(curve.start), plan(curve.center));
  if (!(to_start > 0)) return error_at(element.line, "Curve: Start is at its Center");
  if (!curve.radius) return to_start;
  if (!(*curve.radius > 0))
    return error_at(element.line,
                    "Curve: radius " + file_value(*curve.radius) + " is not positive");
  const Ext apart = *curve.radius - to_start;
  if (!tolerance.exceeded_by(apart)) return static_cast<Ext>(*curve.radius);
  std::string message = "Curve: radius " + file_value(*curve.radius) + " in the file, " +
                        tolerance.computed(to_start) + " from Start to Center";
  if (!(std::fabs(apart) <= kAttributeShare * to_start))
    return error_at(element.line, std::move(message));
  warnings.push_back({element.line, std::move(message)});
  return to_start;
}

ElementBuild build_curve(const LandXmlElement& element, const LandXmlCurve& curve,
                         const Tolerance& tolerance, std::vector<AlignmentWarning>& warnings) {
  const auto radius_or_fault = arc_radius(element, curve, tolerance, warnings);
  if (const auto* fault = std::get_if<AlignmentFileError>(&radius_or_fault)) return *fault;
  const Ext radius = std::get<Ext>(radius_or_fault);
  const auto sweep_or_fault = arc_sweep(element, curve, radius, tolerance, warnings);
  if (const auto* fault = std::get_if<AlignmentFileError>(&sweep_or_fault)) return *fault;
  const ArcSweep sweep = std::get<ArcSweep>(sweep_or_fault);
  const Ext length = radius * sweep.angle;
  if (auto fault = length_fault(length)) return error_at(element.line, *fault);
  // The centre is on the left of the start direction for a left turn, on the right for a
  // right turn: the direction is r0 turned a quarter the other way.
  const Ext r0x = static_cast<Ext>(curve.start.x) - curve.center.x;
  const Ext r0y = static_cast<Ext>(curve.start.y) - curve.center.y;
  const Ext sign = sign_of(sweep.rot);
  const auto start = start_heading(curve.start, sign * r0y, -sign * r0x);
  auto arc = start ? AlignmentElement::arc(*start, static_cast<double>(length),
                                           static_cast<double>(sign / radius))
                   : std::nullopt;
  if (!arc) return error_at(element.line, "Curve: its values are beyond what can be computed");
  if (auto fault = end_fault(element, "Curve", *arc, curve.end, tolerance)) return *fault;
  const PlanPoint end = end_of(*arc);
  return one_part(curve.start, end, AlignmentPart{std::move(*arc), nullptr});
}

// Why a spiral's length and radii make no transition, or nothing. A radius is positive, or
// INF for a straight end.
std::optional<std::string> spiral_fault(double length, const LandXmlSpiral& spiral) {
  if (!(length > 0)) return "Spiral: length " + file_value(length) + " is not positive";
  if (!(spiral.radius_start > 0))
    return "Spiral: radiusStart " + file_value(spiral.radius_start) + " is not positive";
  if (!(spiral.radius_end > 0))
    return "Spiral: radiusEnd " + file_value(spiral.radius_end) + " is not positive";
  // A transition turns by a fraction of a circle. Beyond a whole one the file is wrong, and
  // the element could cost seconds to index: at the 4096 radians AlignmentElement takes,
  // one spiral took 14 s.
  const Ext turning = (1 / static_cast<Ext>(spiral.radius_start) + 1 / spiral.radius_end) / 2 *
                      static_cast<Ext>(length);
  if (!(turning <= kTwoPi))
    return "Spiral: it turns by " +
           std::string(format_fixed(static_cast<double>(turning), 4).view()) +
           " radians, more than a whole circle";
  return std::nullopt;
}

ElementBuild build_spiral(const LandXmlElement& element, const LandXmlSpiral& spiral,
                          const Tolerance& tolerance) {
  if (!element.length) return error_at(element.line, "Spiral: no length given");
  if (auto fault = spiral_fault(*element.length, spiral)) return error_at(element.line, *fault);
  const auto start = start_heading(spiral.start, static_cast<Ext>(spiral.pi.x) - spiral.start.x,
                                   static_cast<Ext>(spiral.pi.y) - spiral.start.y);
  if (!start) return error_at(element.line, "Spiral: PI is at its Start, which gives no direction");
  const Ext sign = sign_of(spiral.rot);
  auto clothoid = AlignmentElement::clothoid(*start, *element.length,
                                             static_cast<double>(sign / spiral.radius_start),
                                             static_cast<double>(sign / spiral.radius_end));
  if (!clothoid)
    return error_at(element.line, "Spiral: its values are beyond what can be computed");
  if (auto end = end_fault(element, "Spiral", *clothoid, spiral.end, tolerance)) return *end;
  const PlanPoint end = end_of(*clothoid);
  return one_part(spiral.start, end, AlignmentPart{std::move(*clothoid), nullptr});
}

Ext length_of(const BuiltElement& built) {
  Ext length = 0;
  for (const AlignmentPart& part : built.parts) length += part.element.length();
  return length;
}

}  // namespace

std::string_view kind_name(const LandXmlElement& element) {
  struct Names {
    std::string_view operator()(const LandXmlLine&) const { return "Line"; }
    std::string_view operator()(const LandXmlCurve&) const { return "Curve"; }
    std::string_view operator()(const LandXmlSpiral&) const { return "Spiral"; }
    std::string_view operator()(const LandXmlIrregularLine&) const { return "IrregularLine"; }
  };
  return std::visit(Names{}, element.shape);
}

ElementBuild build_element(const LandXmlElement& element, const Tolerance& tolerance,
                           std::vector<AlignmentWarning>& warnings) {
  struct Builder {
    const LandXmlElement& element;
    const Tolerance& tolerance;
    std::vector<AlignmentWarning>& warnings;
    ElementBuild operator()(const LandXmlLine& line) const { return build_line(element, line); }
    ElementBuild operator()(const LandXmlCurve& curve) const {
      return build_curve(element, curve, tolerance, warnings);
    }
    ElementBuild operator()(const LandXmlSpiral& spiral) const {
      return build_spiral(element, spiral, tolerance);
    }
    ElementBuild operator()(const LandXmlIrregularLine& polyline) const {
      return build_irregular_line(element, polyline);
    }
  };
  ElementBuild built = std::visit(Builder{element, tolerance, warnings}, element.shape);
  const auto* parts = std::get_if<BuiltElement>(&built);
  if (parts != nullptr && element.length) {
    const Ext length = length_of(*parts);
    if (tolerance.exceeded_by(*element.length - length))
      warnings.push_back({element.line, tolerance.disagreement(kind_name(element), "length",
                                                               *element.length, length)});
  }
  return built;
}

}  // namespace offset_survey::formats::landxml
