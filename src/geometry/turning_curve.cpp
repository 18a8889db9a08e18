// Notation:
//   phi(t)      the turn angle at arc length t (Turning::angle), k(t) its derivative
//   a, b        the ends of the integral; h = b - a
//   pieces      equal sub-intervals of [a, b], each turning by at most one radian
//   x_i, w_i    the Gauss-Legendre nodes and weights on [-1, 1]: ten of them, or five on a
//               piece that turns so little that they are as exact
//
// Why by hand: the integrals of cos and sin of a quadratic are Fresnel integrals, and no
// maintained C++ library in Debian evaluates them (std has no Fresnel functions, and
// Boost.Math's are not among them); the Fresnel form also loses digits where the rate is
// small, by subtracting values of large arguments. Gauss-Legendre on pieces avoids both: it
// needs only cos and sin, it is exact on a straight piece, and it has the same error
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

// A Gauss-Legendre rule on [-1, 1]: its positive nodes and their weights; the rule is
// symmetric, so -x_i has the weight of x_i. A middle node (of a rule with an odd number of
// them) is left out: its turn from the middle is 0, and its weight is in the piece's length.
template <std::size_t N>
struct Rule {
  std::array<Ext, N> nodes;
  std::array<Ext, N> weights;
};

// Ten nodes, exact for polynomials of degree 19: for pieces that turn by up to a radian.
constexpr Rule<5> kTen = {
    {0.1488743389816312108848260L, 0.4333953941292471907992659L, 0.6794095682990244062343274L,
     0.8650633666889845107320967L, 0.9739065285171717200779640L},
    {0.2955242247147528701738930L, 0.2692667193099963550912269L, 0.2190863625159820439955349L,
     0.1494513491505805931457763L, 0.0666713443086881375935688L}};
// Five nodes, for the short pieces of a search for a foot.
constexpr Rule<2> kFive = {kFiveNodes, kFiveWeights};

// cos(psi) - 1 and sin(psi) of a turn psi relative to the piece's middle, in double: from
// the half angle, so that both keep their relative accuracy (2e-16) however small psi is.
// Their sums are small beside the piece's length, which is added exactly, so the piece's
// chord keeps an error near 1e-16 * |psi| of its length, at a third of the cost of
// extended cos and sin at every node.
LocalVector turned_less_one(Ext psi) {
  double sin_half = 0;
  double cos_half = 1;
  ::sincos(static_cast<double>(psi) / 2, &sin_half, &cos_half);
  return {-2 * static_cast<Ext>(sin_half) * sin_half, 2 * static_cast<Ext>(sin_half) * cos_half};
}

// The integral over one piece [a, a + h] by `rule`, in the frame of the piece's middle
// direction phi(m): there the integrand is (cos psi, sin psi) with
// psi(m + t) = k(m)*t + rate*t^2/2, and the chord is h + the integral of (cos psi - 1), and
// that of sin psi; then it is turned by phi(m).
template <std::size_t N>
LocalVector piece_chord(const Rule<N>& rule, const Turning& turning, Ext a, Ext h) {
  const Ext half = h / 2;
  const Ext middle = a + half;
  const Ext k = turning.curvature(middle);
  LocalVector sum;
  for (std::size_t i = 0; i < N; ++i) {
    const Ext t = half * rule.nodes[i];
    const Ext bend = turning.rate * t * t / 2;
    const LocalVector before = turned_less_one(bend - k * t);
    const LocalVector after = turned_less_one(bend + k * t);
    sum.u += rule.weights[i] * (before.u + after.u);
    sum.v += rule.weights[i] * (before.v + after.v);
  }
  const Ext u = h + sum.u * half;
  const Ext v = sum.v * half;
  const CosSin middle_direction = cos_sin(turning.angle(middle));
  return {u * middle_direction.cos - v * middle_direction.sin,
          u * middle_direction.sin + v * middle_direction.cos};
}

// The piece by five nodes where that is as exact, else by ten.
LocalVector piece_chord(const Turning& turning, Ext a, Ext h, Ext turned) {
  if (turned <= kShortTurn) return piece_chord(kFive, turning, a, h);
  return piece_chord(kTen, turning, a, h);
}

}  // namespace

// x87's own fsincos: both values in extended, in one instruction, at a quarter of the cost
// of glibc's sincosl (which reduces the argument in software first). Its reduction by a
// 66-bit pi is exact enough for the angles here, a few thousand radians at most.
CosSin cos_sin(Ext angle) {
  Ext cos = 0;
  Ext sin = 0;
  asm("fsincos" : "=t"(cos), "=u"(sin) : "0"(angle));
  return {cos, sin};
}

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
    const LocalVector part =
        piece_chord(turning, a + piece * static_cast<Ext>(j), piece, turning_total / pieces);
    chord.u += part.u;
    chord.v += part.v;
  }
  return chord;
}

}  // namespace offset_survey
