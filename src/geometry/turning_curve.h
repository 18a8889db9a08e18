// A plane curve whose direction turns by an angle that is quadratic in arc length (a
// straight line, a circular arc and a clothoid are all such curves), measured in the frame
// of its start: u along the start tangent, v towards its left. Pure: values in, values out.
// Within the domain below its error is that of rounding in the extended format: below
// 1e-14 of the length integrated (the quadrature's own error is below 1e-30 of it).
#ifndef OFFSET_SURVEY_GEOMETRY_TURNING_CURVE_H
#define OFFSET_SURVEY_GEOMETRY_TURNING_CURVE_H

#include <array>

#include "geometry/extended.h"

namespace offset_survey {

// The turn angle phi(t) = k0*t + rate/2*t^2 at arc length t from the start, positive to the
// left; its derivative, the curvature k0 + rate*t, goes from k0 at t = 0 to k1 at t = L.
struct Turning {
  Ext k0 = 0;
  Ext rate = 0;  // (k1 - k0) / L

  Ext curvature(Ext t) const { return k0 + rate * t; }
  Ext angle(Ext t) const { return (k0 + rate * t / 2) * t; }
};

// A vector in the frame of the start: u along its tangent, v to its left.
struct LocalVector {
  Ext u = 0;
  Ext v = 0;
};

// cos and sin of an angle in the extended format, both at once. Domain: |angle| < 2^63
// (the angles here are below kMaxTurning); a NaN gives NaNs.
struct CosSin {
  Ext cos = 1;
  Ext sin = 0;
};
CosSin cos_sin(Ext angle);

// The largest turning, max(|k0|, |k1|) * L, an element may have: it bounds the number of
// pieces one evaluation sums (one per radian) to a few thousand.
inline constexpr Ext kMaxTurning = 4096;

// (integral of cos phi, integral of sin phi) over t from a to b: the chord from the point at
// a to the point at b. Domain: finite a and b with max(|curvature(a)|, |curvature(b)|) *
// |b - a| <= kMaxTurning. On a straight piece (k0 = rate = 0) it is (b - a, 0).
//   Turning{0, 0.01L / 100}, a = 0, b = 100 (a clothoid of parameter 100, from straight)
//     -> (97.52876882003445..., 16.37140473757005...)
LocalVector turning_chord(const Turning& turning, Ext a, Ext b);

// The largest turn of a piece that five Gauss-Legendre nodes integrate as exactly as ten:
// max(|curvature|) * length over it.
inline constexpr Ext kShortTurn = 0.01L;

// Five-point Gauss-Legendre on [-1, 1]: its positive nodes and their weights (-x has the
// weight of x), and the weight of its middle node, at 0. On a piece that turns by at most
// kShortTurn its error is below 2e-18 of the piece's length, the quadratic part of the turn
// included (a 40-digit comparison with mpmath over the shapes of such pieces; the term in
// the change of curvature is what limits the rule, more than the turn itself).
inline constexpr std::array<Ext, 2> kFiveNodes = {0.5384693101056830910363144L,
                                                  0.9061798459386639927976269L};
inline constexpr std::array<Ext, 2> kFiveWeights = {0.4786286704993664680412915L,
                                                    0.2369268850561890875142640L};
inline constexpr Ext kFiveMiddleWeight = 128.0L / 225.0L;

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_TURNING_CURVE_H
