// Notation:
//   phi(t)      the turn angle at arc length t (Turning::angle), k(t) its derivative
//   a, b        the ends of the integral; h = b - a
//   pieces      equal sub-intervals of [a, b], each turning by at most one radian
//   x_i, w_i    the Gauss-Legendre nodes and weights on [-1, 1], ten of them
//
// Why by hand: the integrals of cos and sin of a quadratic are Fresnel integrals, and no
// maintained C++ library in Debian evaluates them (std has no Fresnel functions, and
// Boost.Math's are not among them); the Fresnel form also loses digits where the rate is
// small, by subtracting values of large arguments. Gauss-Legendre on pieces avoids both: it
// needs only sinl and cosl, it is exact on a straight piece, and it has the same error
// bound for gentle and sharp pieces.
//
// The bound: the n-point rule's error on a piece of length h is
//   h^(2n+1) * (n!)^4 / ((2n+1) * ((2n)!)^3) * f^(2n)(xi)
// for the integrand f = exp(i*phi). On a piece that turns by at most one radian, h times
// the largest |k| is at most 1, and rate*h (the change of k across the piece) is at most
// 2*|k|max; so h^(2n) * f^(2n) stays of order one, and with n = 10 the factor is
// (10!)^4 / (21 * (20!)^3) < 6e-31: the error of a piece is far below the rounding of its
// nodes (h * 2^-64 each). The larger end curvature bounds |k| over the piece because k is
// linear in t.
#include "geometry/turning_curve.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace offset_survey {

namespace {

// The positive nodes of the ten-point Gauss-Legendre rule on [-1, 1] and their weights;
// the rule is symmetric, so -x_i has the weight of x_i. Exact for polynomials of degree 19.
constexpr std::array<Ext, 5> kNodes = {0.1488743389816312108848260L, 0.4333953941292471907992659L,
                                       0.6794095682990244062343274L, 0.8650633666889845107320967L,
                                       0.9739065285171717200779640L};
constexpr std::array<Ext, 5> kWeights = {0.2955242247147528701738930L, 0.2692667193099963550912269L,
                                         0.2190863625159820439955349L, 0.1494513491505805931457763L,
                                         0.0666713443086881375935688L};

// The integral over one piece [a, a + h] by the ten-point rule.
LocalVector piece_chord(const Turning& turning, Ext a, Ext h) {
  const Ext half = h / 2;
  const Ext middle = a + half;
  LocalVector sum;
  for (std::size_t i = 0; i < kNodes.size(); ++i) {
    const Ext step = half * kNodes[i];
    const Ext before = turning.angle(middle - step);
    const Ext after = turning.angle(middle + step);
    sum.u += kWeights[i] * (std::cos(before) + std::cos(after));
    sum.v += kWeights[i] * (std::sin(before) + std::sin(after));
  }
  return {sum.u * half, sum.v * half};
}

}  // namespace

LocalVector turning_chord(const Turning& turning, Ext a, Ext b) {
  const Ext h = b - a;
  const Ext k_max = std::max(std::fabs(turning.curvature(a)), std::fabs(turning.curvature(b)));
  const Ext turning_total = k_max * std::fabs(h);
  assert(turning_total <= kMaxTurning + 1);
  if (turning.k0 == 0 && turning.rate == 0) return {h, 0};
  // One piece per radian turned; a NaN lands on one piece.
  const long pieces = turning_total > 1 ? std::lround(std::ceil(turning_total)) : 1;
  const Ext piece = h / static_cast<Ext>(pieces);
  LocalVector chord;
  for (long j = 0; j < pieces; ++j) {
    const LocalVector part = piece_chord(turning, a + piece * static_cast<Ext>(j), piece);
    chord.u += part.u;
    chord.v += part.v;
  }
  return chord;
}

}  // namespace offset_survey
