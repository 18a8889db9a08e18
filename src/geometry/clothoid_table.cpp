// Notation as in alignment_element.cpp, and:
//   s_i, (u_i, v_i), (c_i, n_i)   a sample's arc length, chord and unit tangent
//   h = s - s_i                    the way from the nearest sample, of either sign
//   psi(t) = k_i*t + rate*t^2/2    the turn from the sample's tangent at t along the way
//
// The way from a sample is worked out in double, in the sample's frame: (h + du, dv) with
// du = integral of (cos psi - 1), dv = integral of sin psi, by five Gauss-Legendre nodes
// (the rule of turning_curve's short pieces, there in extended; its error on a way that turns
// by at most 0.01 rad is below 2e-18 of h) and the series of cos and sin. Both sums are below
// 0.01*|h|, and h is added in extended: the way's error is that of double on the way's
// length, as the samples' own. Then it is turned by the sample's tangent and added to the
// sample in extended.
#include "geometry/clothoid_table.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace offset_survey {

namespace {

constexpr Ext kFineStep = 2 * kShortTurn;  // the turn between samples where it can be
constexpr long kMostFineSteps = 256;
constexpr Ext kCoarseStep = 0.5L;  // the turn between samples at most

long steps_for(Ext turned) {
  const auto fine = std::lround(std::ceil(turned / kFineStep));
  if (fine <= kMostFineSteps) return std::max(1L, fine);
  return std::max(kMostFineSteps, std::lround(std::ceil(turned / kCoarseStep)));
}

// (u, v) given in the frame of the unit direction (c, s), in the frame that direction is in.
LocalVector turned_by(Ext c, Ext s, const LocalVector& value) {
  return {value.u * c - value.v * s, value.u * s + value.v * c};
}

struct Turn {
  double cos_less_one;
  double sin;
};

// (cos psi - 1, sin psi) for |psi| <= kShortTurn, by their series, which stop where the next
// term is below 3e-22 of the last kept (psi^8/9! beside 1 in sin, 2*psi^8/10! beside 1 in
// cos - 1): no library call, and both keep their relative accuracy however small psi is.
Turn small_turn_double(double psi) {
  const double p2 = psi * psi;
  return {-p2 / 2 * (1 - p2 * (1 / 12.0) * (1 - p2 * (1 / 30.0) * (1 - p2 * (1 / 56.0)))),
          psi * (1 - p2 * (1 / 6.0) * (1 - p2 * (1 / 20.0) * (1 - p2 * (1 / 42.0))))};
}

// The five-point rule of turning_curve.h, in double (the same bits as its decimals give).
constexpr double kMiddleWeight = static_cast<double>(kFiveMiddleWeight);
constexpr std::array<double, 2> kNodes = {static_cast<double>(kFiveNodes[0]),
                                          static_cast<double>(kFiveNodes[1])};
constexpr std::array<double, 2> kWeights = {static_cast<double>(kFiveWeights[0]),
                                            static_cast<double>(kFiveWeights[1])};

// The way over [0, h] from a sample where the curvature is k: its (du, dv), and the turn of
// the tangent at its end.
struct Way {
  double du;
  double dv;
  Turn end;
};

Way way_from(double k, double rate, double h) {
  const double half = h / 2;
  const auto psi = [&](double t) { return (k + rate * t / 2) * t; };
  const Turn middle = small_turn_double(psi(half));
  double du = kMiddleWeight * middle.cos_less_one;
  double dv = kMiddleWeight * middle.sin;
  for (std::size_t i = 0; i < kNodes.size(); ++i) {
    const Turn before = small_turn_double(psi(half - half * kNodes[i]));
    const Turn after = small_turn_double(psi(half + half * kNodes[i]));
    du += kWeights[i] * (before.cos_less_one + after.cos_less_one);
    dv += kWeights[i] * (before.sin + after.sin);
  }
  return {du * half, dv * half, small_turn_double(psi(h))};
}

// The chord over [from, to] in the start's frame, where max|k| * (to - from) <= 2*kShortTurn:
// two ways of half of it, the first from the tangent at `from`, the second from that at the
// middle, which the first gives. Each way's error is that of double on its length, as the
// table's own.
LocalVector step_chord(const Turning& turning, Ext from, Ext to, const CosSin& at_from) {
  const Ext half = (to - from) / 2;
  const auto k = [&](Ext t) { return static_cast<double>(turning.curvature(t)); };
  const auto rate = static_cast<double>(turning.rate);
  const Way first = way_from(k(from), rate, static_cast<double>(half));
  const Way second = way_from(k(from + half), rate, static_cast<double>(half));
  const LocalVector at_middle = {1 + Ext{first.end.cos_less_one}, first.end.sin};
  const LocalVector second_chord =
      turned_by(at_middle.u, at_middle.v, {half + second.du, second.dv});
  const LocalVector both = {half + first.du + second_chord.u, first.dv + second_chord.v};
  return turned_by(at_from.cos, at_from.sin, both);
}

}  // namespace

ClothoidTable::ClothoidTable(const Turning& turning, Ext length)
    : length_(static_cast<double>(length)) {
  const Ext k_max = std::max(std::fabs(turning.k0), std::fabs(turning.curvature(length)));
  const long steps = steps_for(k_max * length);
  steps_ = static_cast<std::uint32_t>(steps);
  short_ways_ = k_max * (length / static_cast<Ext>(steps)) / 2 <= kShortTurn;
  samples_.reserve(std::size_t{steps_} + 1);
  samples_.push_back({0, 0, 1, 0});
  LocalVector chord;
  CosSin direction;
  for (std::size_t i = 1; i <= steps_; ++i) {
    const Ext from = sample_s(i - 1);
    const Ext to = sample_s(i);
    const LocalVector step =
        short_ways_ ? step_chord(turning, from, to, direction) : turning_chord(turning, from, to);
    chord = {chord.u + step.u, chord.v + step.v};
    direction = cos_sin(turning.angle(to));
    samples_.push_back({static_cast<double>(chord.u), static_cast<double>(chord.v),
                        static_cast<double>(direction.cos), static_cast<double>(direction.sin)});
  }
}

Ext ClothoidTable::sample_s(std::size_t i) const {
  if (i == steps_) return length_;
  return static_cast<Ext>(length_) * static_cast<Ext>(i) / static_cast<Ext>(steps_);
}

LocalPoint ClothoidTable::sample(std::size_t i) const {
  const Sample& at = samples_[i];
  return {{at.u, at.v}, {at.cos, at.sin}};
}

LocalPoint ClothoidTable::at(const Turning& turning, Ext s) const {
  // The nearest sample, found in double: any sample within about half a step serves, and
  // an extended division and lround (a library call) would be on the way of every point.
  const double in_steps = static_cast<double>(s) / length_ * steps_;
  std::size_t i = steps_;  // also for a NaN
  if (in_steps < steps_) i = in_steps > 0 ? static_cast<std::size_t>(std::lround(in_steps)) : 0;
  const Ext from = sample_s(i);
  const Sample& at = samples_[i];
  if (!short_ways_) {
    const LocalVector way = turning_chord(turning, from, s);
    const CosSin direction = cos_sin(turning.angle(s));
    return {{at.u + way.u, at.v + way.v}, {direction.cos, direction.sin}};
  }
  const Ext h = s - from;
  const Way way = way_from(static_cast<double>(turning.curvature(from)),
                           static_cast<double>(turning.rate), static_cast<double>(h));
  const LocalVector chord = turned_by(at.cos, at.sin, {h + way.du, way.dv});
  const LocalVector turn = turned_by(at.cos, at.sin, {way.end.cos_less_one, way.end.sin});
  return {{at.u + chord.u, at.v + chord.v}, {at.cos + turn.u, at.sin + turn.v}};
}

}  // namespace offset_survey
