// The foot of the perpendicular from a point P on an element: an arc length s in [0, L] at
// which P's component along the tangent vanishes, g(s) = (P - C(s)) . t(s) = 0, and the
// distance |P - C(s)| is locally least. With the curvature k(s) and the offset
// w(s) = (P - C(s)) . n(s) (n the left normal), g'(s) = -1 + k(s)*w(s): g falls through zero
// at a least distance, and rises through it at a greatest one (a point beyond the centre of
// curvature).
//
// Notation as in alignment_element.cpp; (pu, pv) is P in the start's frame.
//
// Line: s = pu, w = pv. Arc: the angle turned from the start to the foot nearest P on the
// whole circle is theta = atan2(k*pu, 1 - k*pv) (k times the vector from the centre
// (0, 1/k) to P is (k*pu, k*pv - 1), a positive multiple of (sin theta, -cos theta); both
// arguments stay well conditioned as k goes to 0, where theta/k -> pu); and with
// c = 2*pv - k*(pu^2 + pv^2), the offset is
// w = c / (1 + hypot(k*pu, 1 - k*pv)), the root of k*w^2 - 2*w + c = 0 that tends to pv,
// free of the cancellation in 1/k - |P - centre|. Clothoid: g is sampled at the table's
// samples (clothoid_table.h), at most half a radian apart; each step where it falls from >= 0
// to <= 0 holds a foot, found by Newton's method kept inside that bracket (bisection where a
// Newton step would leave it, or g' >= 0).
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/alignment_element.h"

namespace offset_survey {

namespace {

// A point of the clothoid in the start's frame, with P's tangent component g and offset w.
struct Probe {
  Ext s = 0;
  Ext g = 0;
  Ext w = 0;
};

Probe probe_at(const LocalVector& point, Ext s, const LocalPoint& on) {
  const Ext du = point.u - on.chord.u;
  const Ext dv = point.v - on.chord.v;
  const Ext cos_phi = on.tangent.u;
  const Ext sin_phi = on.tangent.v;
  return {s, du * cos_phi + dv * sin_phi, dv * cos_phi - du * sin_phi};
}

// The foot in [lo.s, hi.s], where lo.g >= 0 >= hi.g. Each step keeps the bracket. The
// search ends when a Newton step is below 1e-13 of the element's length plus a metre
// (Newton's method has then converged to about the rounding of g, which on a very short
// element is larger than its length's share), when the bracket is that narrow, or after 200
// steps (bisection would by then have halved the bracket far below the rounding). A Newton
// step is tested before the bracket: at the root it may round to no step at all, which the
// bracket's strict test would turn into a bisection away from the root.
Probe foot_in(const Turning& turning, const ClothoidTable& table, const LocalVector& point,
              Probe lo, Probe hi, Ext length) {
  const auto probe = [&](Ext s) { return probe_at(point, s, table.at(turning, s)); };
  if (lo.g == 0) return lo;
  if (hi.g == 0) return hi;
  const Ext tolerance = (length + 1) * 1e-13L;
  Ext s = lo.s + (hi.s - lo.s) * lo.g / (lo.g - hi.g);
  for (int step = 0; step < 200; ++step) {
    const Probe at = probe(s);
    if (at.g == 0) return at;
    (at.g > 0 ? lo : hi) = at;
    const Ext slope = turning.curvature(at.s) * at.w - 1;
    const bool falls = slope < 0;  // false for a NaN too
    const Ext newton = at.s - at.g / slope;
    if (falls && std::fabs(newton - at.s) <= tolerance) {
      return probe(std::clamp(newton, lo.s, hi.s));
    }
    if (hi.s - lo.s <= tolerance) break;
    s = falls && newton > lo.s && newton < hi.s ? newton : (lo.s + hi.s) / 2;
  }
  return std::fabs(lo.g) < std::fabs(hi.g) ? lo : hi;
}

}  // namespace

std::optional<Ext> AlignmentElement::on_element(Ext s) const {
  if (s >= 0 && s <= length_) return s;
  if (s < 0 && s >= -kEndSlack) return Ext{0};
  if (s > length_ && s <= length_ + kEndSlack) return length_;
  return std::nullopt;  // NaN too
}

std::optional<ElementFoot> AlignmentElement::nearest(Ext x, Ext y) const {
  // Within the double range the squares of the arc's offset stay far inside the extended
  // range; written so that a NaN fails.
  constexpr Ext kLargest = std::numeric_limits<double>::max();
  if (!(std::fabs(x) <= kLargest && std::fabs(y) <= kLargest)) return std::nullopt;
  const Ext dx = x - x0_;
  const Ext dy = y - y0_;
  const LocalVector point{dx * tx0_ + dy * ty0_, dx * ty0_ - dy * tx0_};
  switch (kind_) {
    case ElementKind::line:
      if (const std::optional<Ext> s = on_element(point.u)) {
        return ElementFoot{*s, point.v, std::fabs(point.v)};
      }
      return std::nullopt;
    case ElementKind::arc: return arc_foot(point);
    case ElementKind::clothoid: return clothoid_foot(point);
  }
  return std::nullopt;
}

std::optional<ElementFoot> AlignmentElement::arc_foot(const LocalVector& point) const {
  const Ext k = turning_.k0;
  const Ext along = k * point.u;
  const Ext across = 1 - k * point.v;
  // At the centre both vanish, and every point of the arc is as near: the start is given.
  // Within 1e-12 of the radius of it the direction is the rounding's, not the point's, so
  // that is the centre too.
  const bool centre = along * along + across * across <= 1e-24L;
  const Ext theta = centre ? 0 : std::atan2(along, across);
  Ext s = k == 0 ? point.u : theta / k;
  // theta lies in [-pi, pi]: a foot behind the start is one whole turn further on.
  if (s < -kEndSlack && k != 0) s += 2 * std::numbers::pi_v<Ext> / std::fabs(k);
  const std::optional<Ext> foot = on_element(s);
  if (!foot) return std::nullopt;
  const Ext c = 2 * point.v - k * (point.u * point.u + point.v * point.v);
  // along and across are of order one (k times a point near the arc), so the root of their
  // squares cannot overflow, and costs a fraction of hypot.
  const Ext w = c / (1 + std::sqrt(along * along + across * across));
  return ElementFoot{*foot, w, std::fabs(w)};
}

std::optional<ElementFoot> AlignmentElement::clothoid_foot(const LocalVector& point) const {
  const std::size_t steps = table_.steps();
  std::optional<Probe> best;
  // g is the distance of the foot beyond the probe, to first order: within the slack of an
  // end it is taken as 0, so that the end is the foot.
  Probe before = probe_at(point, 0, table_.sample(0));
  if (before.g < 0 && before.g >= -kEndSlack) before.g = 0;
  for (std::size_t i = 1; i <= steps; ++i) {
    Probe after = probe_at(point, table_.sample_s(i), table_.sample(i));
    if (i == steps && after.g > 0 && after.g <= kEndSlack) after.g = 0;
    if (before.g >= 0 && after.g <= 0) {
      const Probe foot = foot_in(turning_, table_, point, before, after, length_);
      if (!best || std::fabs(foot.w) < std::fabs(best->w)) best = foot;
    }
    before = after;
  }
  if (!best) return std::nullopt;
  return ElementFoot{best->s, best->w, std::fabs(best->w)};
}

}  // namespace offset_survey
