// One element of an alignment: a straight line, a circular arc or a clothoid transition,
// built once from its start, its start direction, its length and its curvatures, then asked
// cheaply for the point and direction at an arc length, for the point at an offset from it,
// and for the foot of the perpendicular from a point. Positions and feet agree with a
// 30-digit computation to better than 1e-9 m for elements up to 20 km long at coordinates
// up to 1e7, with radii from 20 m to 100 km (shown by a test against that computation).
//
// Axes and signs: x is the northing (up the plan), y the easting (right). A direction is the
// unit vector (tx, ty); its left normal is (ty, -tx), so north's left is west. An offset is
// positive to the left, looking along increasing arc length. Curvature is 1/radius, positive
// where the element turns left (counter-clockwise on the plan, as seen with x up and y
// right), negative where it turns right.
#ifndef OFFSET_SURVEY_GEOMETRY_ALIGNMENT_ELEMENT_H
#define OFFSET_SURVEY_GEOMETRY_ALIGNMENT_ELEMENT_H

#include <cmath>
#include <optional>

#include "geometry/clothoid_table.h"
#include "geometry/extended.h"
#include "geometry/turning_curve.h"

namespace offset_survey {

enum class ElementKind { line, arc, clothoid };

// A point on the plane and the unit tangent of the element there.
struct ElementPoint {
  Ext x = 0;
  Ext y = 0;
  Ext tx = 0;
  Ext ty = 0;
};

struct PlanPoint {
  Ext x = 0;
  Ext y = 0;
};

// The foot of the perpendicular from a point: its arc length on the element, and the
// point's offset from it (positive left) and distance (|offset|).
struct ElementFoot {
  Ext s = 0;
  Ext offset = 0;
  Ext distance = 0;
};

// The start (x0, y0), the start direction (dx, dy) (any length but zero; it is made a unit
// vector), the length and the curvatures at the start and the end.
struct ElementStart {
  double x0 = 0;
  double y0 = 0;
  double dx = 0;
  double dy = 0;
};

class AlignmentElement {
 public:
  // A thousand times the rounding of a foot's arc length at coordinates of 1e7.
  static constexpr Ext kEndSlack = 1e-9L;

  // Each gives no element where a value is not finite, the direction is (0, 0), the length
  // is not positive, or max(|k0|, |k1|) * length exceeds kMaxTurning (4096 radians; a real
  // element turns by less than 2*pi).
  //   line({0, 0, 3, 4}, 10).point_at(5) -> (3, 4), tangent (0.6, 0.8)
  //   arc({0, 0, 1, 0}, 100*pi/2, 0.01).point_at(100*pi/2) -> (100, -100), tangent (0, -1):
  //     a quarter circle turning left from north ends heading west, 100 m north and west
  //   clothoid({0, 0, 1, 0}, 100, 0, 0.01).point_at(100) -> (97.5287688200, -16.3714047376)
  static std::optional<AlignmentElement> line(const ElementStart& start, double length);
  static std::optional<AlignmentElement> arc(const ElementStart& start, double length,
                                             double curvature);
  static std::optional<AlignmentElement> clothoid(const ElementStart& start, double length,
                                                  double k0, double k1);

  ElementKind kind() const { return kind_; }
  Ext length() const { return length_; }
  // The curvatures at the start and the end, and the larger of their magnitudes (the
  // largest anywhere on the element, since curvature changes linearly along it).
  Ext start_curvature() const { return turning_.k0; }
  Ext end_curvature() const { return turning_.curvature(length_); }
  Ext max_curvature() const;

  // The point and unit tangent at arc length s. Domain: 0 <= s <= length().
  ElementPoint point_at(Ext s) const;

  // The point at `offset` (positive left) from the point at arc length s, along the normal.
  // Domain: 0 <= s <= length(), finite offset.
  PlanPoint position(Ext s, Ext offset) const;

  // The foot of the perpendicular from (x, y) nearest to it, or none when no foot lies on
  // [0, length()] (the point is before the start or beyond the end) or x or y is not finite
  // or beyond the double range.
  // A foot is a point where the distance is locally least: on an arc, the point of the whole
  // circle nearest to (x, y), if it lies on the arc. A foot less than kEndSlack outside
  // [0, length()] is taken as the end it is beyond, so that a point on the normal at a
  // junction of two elements is on both, whatever the rounding. Where several feet are
  // equally near (a point at an arc's centre, from which every point of the arc is as
  // near), the one of least arc length is given: at the centre, the start.
  //   line({0, 0, 3, 4}, 10).nearest(7, 1) -> s 5, offset 5 (left), distance 5
  std::optional<ElementFoot> nearest(Ext x, Ext y) const;

 private:
  AlignmentElement(ElementKind kind, const ElementStart& start, Ext length, Ext k0, Ext k1);

  LocalPoint local_at(Ext s) const;
  std::optional<Ext> on_element(Ext s) const;
  std::optional<ElementFoot> arc_foot(const LocalVector& point) const;
  std::optional<ElementFoot> clothoid_foot(const LocalVector& point) const;

  ElementKind kind_;
  ClothoidTable table_;  // a clothoid's; empty for the others
  Ext x0_;
  Ext y0_;
  Ext tx0_;  // the unit start direction
  Ext ty0_;
  Ext length_;
  Turning turning_;
};

// The hot part of an element, inline: the point at an offset is a row's cost forward, and an
// extended value passed to or returned from a call goes through memory in 80 bits, which
// costs more than the arithmetic on it.

// cos and sin of an arc's turn: glibc's double sincos of the angle rounded to double,
// carried to the angle itself by the first term of the remainder. Its error is that of
// double on a unit vector, some 2e-16 of the radius in the point; x87's fsincos takes three
// times as long.
inline CosSin arc_turn(Ext angle) {
  const double rounded = static_cast<double>(angle);
  const Ext rest = angle - rounded;
  const Ext cos = std::cos(rounded);
  const Ext sin = std::sin(rounded);
  return {cos - sin * rest, sin + cos * rest};
}

// The plane vector of (u, v) given in the frame of the unit direction (tx, ty).
inline PlanPoint to_plan(Ext tx, Ext ty, Ext u, Ext v) {
  return {u * tx + v * ty, u * ty - v * tx};
}

// An arc's chord from the one cos and sin of the angle k*s it turns through:
// v = (1 - cos)/k is taken as sin^2/(k*(1 + cos)) where cos >= 0, which loses no digits as
// k*s goes to 0 (it tends to k*s^2/2).
inline LocalPoint AlignmentElement::local_at(Ext s) const {
  switch (kind_) {
    case ElementKind::line: return {{s, 0}, {1, 0}};
    case ElementKind::arc: {
      const Ext k = turning_.k0;
      if (k == 0) return {{s, 0}, {1, 0}};
      const CosSin turned = arc_turn(k * s);
      const Ext v =
          turned.cos >= 0 ? turned.sin * turned.sin / (k * (1 + turned.cos)) : (1 - turned.cos) / k;
      return {{turned.sin / k, v}, {turned.cos, turned.sin}};
    }
    case ElementKind::clothoid: return table_.at(turning_, s);
  }
  return {};
}

// The point at the offset along the left normal, (-sin phi, cos phi) in the start's frame.
inline PlanPoint AlignmentElement::position(Ext s, Ext offset) const {
  const LocalPoint local = local_at(s);
  const Ext u = local.chord.u - offset * local.tangent.v;
  const Ext v = local.chord.v + offset * local.tangent.u;
  const PlanPoint step = to_plan(tx0_, ty0_, u, v);
  return {x0_ + step.x, y0_ + step.y};
}

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_ALIGNMENT_ELEMENT_H
