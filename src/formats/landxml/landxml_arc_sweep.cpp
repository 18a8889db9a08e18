// Notation as in landxml_elements.cpp: S, C, E a Curve's Start, Center and End; x north,
// y east; the left normal of a direction (dx, dy) is (dy, -dx).
#include "formats/landxml/landxml_arc_sweep.h"

#include <cmath>
#include <string>

namespace offset_survey::formats::landxml {

namespace {

constexpr Ext kTwoPi = 6.283185307179586476925286766559005768L;

Rotation opposite(Rotation rot) { return rot == Rotation::cw ? Rotation::ccw : Rotation::cw; }
std::string turning(Rotation rot) { return rot == Rotation::cw ? "right" : "left"; }
std::string word(Rotation rot) { return rot == Rotation::cw ? "\"cw\"" : "\"ccw\""; }

// The angle from S - C to E - C about C, turning as `rot` says, in (0, 2*pi].
Ext swept_angle(const LandXmlCurve& curve, Rotation rot) {
  const Ext r0x = static_cast<Ext>(curve.start.x) - curve.center.x;
  const Ext r0y = static_cast<Ext>(curve.start.y) - curve.center.y;
  const Ext r1x = static_cast<Ext>(curve.end.x) - curve.center.x;
  const Ext r1y = static_cast<Ext>(curve.end.y) - curve.center.y;
  // Clockwise on the plan from r0 to r1, in (-pi, pi].
  const Ext clockwise = std::atan2(r0x * r1y - r0y * r1x, r0x * r1x + r0y * r1y);
  const Ext swept = rot == Rotation::cw ? clockwise : -clockwise;
  return swept > 0 ? swept : swept + kTwoPi;
}

Ext chord_length(const LandXmlCurve& curve) {
  return std::hypot(static_cast<Ext>(curve.end.x) - curve.start.x,
                    static_cast<Ext>(curve.end.y) - curve.start.y);
}

// Whether C lies more than the tolerance on the side of the chord S -> E that a turn the
// other way than `rot` has its centre on: a left turn has it on the left.
bool centre_against(const LandXmlCurve& curve, const Tolerance& tolerance) {
  const Ext dx = static_cast<Ext>(curve.end.x) - curve.start.x;
  const Ext dy = static_cast<Ext>(curve.end.y) - curve.start.y;
  const Ext left = ((static_cast<Ext>(curve.center.x) - curve.start.x) * dy -
                    (static_cast<Ext>(curve.center.y) - curve.start.y) * dx) /
                   chord_length(curve);
  const Ext toward_rot = curve.rot == Rotation::ccw ? left : -left;
  return toward_rot < -tolerance.limit();
}

// Whether the element's own length is `length`, as an attribute is checked.
bool length_says(const LandXmlElement& element, Ext length, const Tolerance& tolerance) {
  if (!element.length) return false;
  const Ext apart = std::fabs(*element.length - length);
  return apart <= tolerance.limit() || apart <= kAttributeShare * length;
}

AlignmentFileError whole_circle(const LandXmlElement& element, Ext circle,
                                const Tolerance& tolerance) {
  std::string message =
      "Curve: End is at its Start, which makes a whole circle (" + tolerance.computed(circle) + ")";
  message += element.length ? ", not its length " + file_value(*element.length)
                            : "; give its length to say it is one";
  return error_at(element.line, std::move(message));
}

std::string contradiction(const LandXmlCurve& curve) {
  return "Curve: rot " + word(curve.rot) + " turns " + turning(curve.rot) +
         ", but its Center is on the " + turning(opposite(curve.rot)) + " of Start to End";
}

}  // namespace

std::variant<ArcSweep, AlignmentFileError> arc_sweep(const LandXmlElement& element,
                                                     const LandXmlCurve& curve, Ext radius,
                                                     const Tolerance& tolerance,
                                                     std::vector<AlignmentWarning>& warnings) {
  if (!tolerance.exceeded_by(chord_length(curve))) {
    if (length_says(element, radius * kTwoPi, tolerance)) return ArcSweep{kTwoPi, curve.rot};
    return whole_circle(element, radius * kTwoPi, tolerance);
  }
  const Ext swept = swept_angle(curve, curve.rot);
  if (!centre_against(curve, tolerance) || length_says(element, radius * swept, tolerance))
    return ArcSweep{swept, curve.rot};
  const Ext other = kTwoPi - swept;
  if (length_says(element, radius * other, tolerance)) {
    warnings.push_back({element.line, contradiction(curve) + ": its length " +
                                          file_value(*element.length) + " gives the arc turning " +
                                          turning(opposite(curve.rot))});
    return ArcSweep{other, opposite(curve.rot)};
  }
  std::string message = contradiction(curve) + ": turning " + turning(curve.rot) +
                        " is the long way round (" + tolerance.computed(radius * swept) + ", not " +
                        tolerance.computed(radius * other) + ")";
  message += element.length ? ", and its length " + file_value(*element.length) + " is neither"
                            : "; give its length to say which arc is meant";
  return error_at(element.line, std::move(message));
}

}  // namespace offset_survey::formats::landxml
