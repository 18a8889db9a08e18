#include "geometry/vertical_profile.h"

#include <algorithm>
#include <cmath>

namespace offset_survey {

namespace {

Ext grade_between(const ProfileVertex& a, const ProfileVertex& b) {
  return (b.height - a.height) / (b.station - a.station);
}

// With t1 = atan(in) and t2 = atan(out), tan((t2 - t1) / 2) = sin / (1 + cos) of the turn,
// and both come from the grades without an angle: no rounding of an arctangent in between.
Ext half_turn_tangent(Ext in, Ext out) {
  const Ext norms = std::sqrt((1 + in * in) * (1 + out * out));
  return std::fabs(out - in) / (norms + 1 + in * out);
}

// How far the vertex's curve reaches along the stations before and after it; 0 and 0 for
// none.
void extent_of(const ProfileVertex& vertex, Ext in_grade, Ext out_grade, Ext& in, Ext& out) {
  in = 0;
  out = 0;
  if (vertex.curve == VerticalCurve::parabola) {
    in = vertex.length_in;
    out = vertex.length_out;
  } else if (vertex.curve == VerticalCurve::circle) {
    const Ext tangent = std::fabs(vertex.radius) * half_turn_tangent(in_grade, out_grade);
    in = tangent / std::sqrt(1 + in_grade * in_grade);
    out = tangent / std::sqrt(1 + out_grade * out_grade);
  }
}

std::optional<ProfileFault> check_values(const std::vector<ProfileVertex>& vertices) {
  if (vertices.size() < 2) return ProfileFault{ProfileProblem::too_few_vertices, 0, 0, 0, 0};
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const ProfileVertex& v = vertices[i];
    if (!std::isfinite(v.station) || !std::isfinite(v.height) || !std::isfinite(v.length_in) ||
        !std::isfinite(v.length_out) || !std::isfinite(v.radius)) {
      return ProfileFault{ProfileProblem::not_finite, i, 0, 0, 0};
    }
    if (i > 0 && !(v.station > vertices[i - 1].station)) {
      return ProfileFault{ProfileProblem::not_increasing, i, 0, 0, 0};
    }
    const bool positive = v.curve == VerticalCurve::parabola
                              ? v.length_in > 0 && v.length_out > 0
                              : v.curve == VerticalCurve::none || v.radius != 0;
    if (!positive) return ProfileFault{ProfileProblem::not_positive, i, 0, 0, 0};
  }
  return std::nullopt;
}

// The curves' reaches, each within its neighbours and clear of the curve before it.
std::optional<ProfileFault> check_reaches(const std::vector<ProfileVertex>& vertices, Ext tolerance,
                                          std::vector<Ext>& ins, std::vector<Ext>& outs) {
  const std::size_t last = vertices.size() - 1;
  ins.assign(vertices.size(), 0);
  outs.assign(vertices.size(), 0);
  for (std::size_t i = 0; i <= last; ++i) {
    const ProfileVertex& v = vertices[i];
    if (i == 0 || i == last) {
      const bool curve =
          v.curve != VerticalCurve::none &&
          (v.curve == VerticalCurve::circle || v.length_in > tolerance || v.length_out > tolerance);
      if (curve) return ProfileFault{ProfileProblem::curve_at_an_end, i, 0, 0, 0};
      continue;
    }
    extent_of(v, grade_between(vertices[i - 1], v), grade_between(v, vertices[i + 1]), ins[i],
              outs[i]);
    const Ext from = v.station - ins[i];
    const Ext to = v.station + outs[i];
    if (from < vertices[i - 1].station - tolerance) {
      return ProfileFault{ProfileProblem::past_the_vertex, i, from, to, vertices[i - 1].station};
    }
    if (to > vertices[i + 1].station + tolerance) {
      return ProfileFault{ProfileProblem::past_the_vertex, i, from, to, vertices[i + 1].station};
    }
    const Ext before_ends = vertices[i - 1].station + outs[i - 1];
    if (from < before_ends - tolerance) {
      return ProfileFault{ProfileProblem::overlap, i, from, to, before_ends};
    }
  }
  return std::nullopt;
}

}  // namespace

Ext vertical_arc_length(Ext in, Ext out, Ext radius) {
  return std::fabs(radius) * std::fabs(std::atan2(out - in, 1 + in * out));
}

std::variant<VerticalProfile, ProfileFault> VerticalProfile::make(
    const std::vector<ProfileVertex>& vertices, Ext tolerance) {
  if (auto fault = check_values(vertices)) return *fault;
  std::vector<Ext> ins;
  std::vector<Ext> outs;
  if (auto fault = check_reaches(vertices, tolerance, ins, outs)) return *fault;
  VerticalProfile profile;
  profile.first_ = vertices.front().station;
  profile.last_ = vertices.back().station;
  profile.vertices_ = vertices;
  Ext from = profile.first_;  // where the grade before vertex i begins
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const ProfileVertex& v = vertices[i];
    const Ext grade = grade_between(vertices[i - 1], v);
    const Ext curve_start = v.station - ins[i];
    // A grade between two curves that meet, within the rounding, has no length of its own.
    if (i + 1 == vertices.size() || curve_start > from) {
      profile.pieces_.push_back({from, v.height + grade * (from - v.station), grade, 0});
    }
    if (ins[i] == 0 && outs[i] == 0) {
      from = v.station;
      continue;
    }
    const Ext out_grade = grade_between(v, vertices[i + 1]);
    if (v.curve == VerticalCurve::circle) {
      profile.add_arc(v, grade, out_grade);
    } else {
      profile.add_parabola(v, grade, out_grade);
    }
    from = v.station + outs[i];
  }
  // Pieces that begin within the rounding before the one before them begin with it.
  for (std::size_t i = 1; i < profile.pieces_.size(); ++i) {
    profile.pieces_[i].from = std::max(profile.pieces_[i].from, profile.pieces_[i - 1].from);
  }
  for (const Piece& piece : profile.pieces_) profile.starts_.push_back(piece.from);
  profile.index_buckets();
  return profile;
}

// Two parabolas, l1 and l2 long, meet over the vertex at a height e off it with a common
// tangent: each rises off its grade by e (x / l)^2, and equal slopes over the vertex give
// 2e / l1 + 2e / l2 = out - in.
void VerticalProfile::add_parabola(const ProfileVertex& vertex, Ext in, Ext out) {
  const Ext l1 = vertex.length_in;
  const Ext l2 = vertex.length_out;
  const Ext e = (out - in) * l1 * l2 / (2 * (l1 + l2));
  pieces_.push_back({vertex.station - l1, vertex.height - in * l1, in, e / (l1 * l1)});
  pieces_.push_back({vertex.station, vertex.height + e, in + 2 * e / l1, e / (l2 * l2)});
}

// The arc starts where it touches the grade in, a tangent length before the vertex; its
// centre is a radius from there, square to that grade, above it for a sag (the grade
// rising), below for a crest.
void VerticalProfile::add_arc(const ProfileVertex& vertex, Ext in, Ext out) {
  const Ext r = std::fabs(vertex.radius);
  const Ext tangent = r * half_turn_tangent(in, out);
  const Ext norm = std::sqrt(1 + in * in);
  const Ext start_x = vertex.station - tangent / norm;
  const Ext start_y = vertex.height - tangent * in / norm;
  const Ext sag = out > in ? 1 : -1;
  Piece arc;
  arc.from = start_x;
  arc.arc = true;
  arc.cx = start_x - sag * r * in / norm;
  arc.cy = start_y + sag * r / norm;
  arc.r = r;
  arc.side = sag;
  pieces_.push_back(arc);
}

Ext VerticalProfile::Piece::height(Ext station) const {
  if (arc) {
    const Ext dx = station - cx;
    return cy - side * std::sqrt((r - dx) * (r + dx));
  }
  const Ext x = station - from;
  return a0 + x * (a1 + x * a2);
}

Ext VerticalProfile::Piece::grade(Ext station) const {
  if (arc) {
    const Ext dx = station - cx;
    return side * dx / std::sqrt((r - dx) * (r + dx));
  }
  return a1 + 2 * a2 * (station - from);
}

// The last of the pieces [first, first + count) that begins at or before the station, `first`
// where none does. The halving takes no branch on a comparison, only a conditional move: in
// a book out of chainage order each comparison is a coin's toss, and a mispredicted branch
// costs more than the rest of the step.
std::size_t VerticalProfile::last_begun(std::size_t first, std::size_t count, Ext station) const {
  while (count > 1) {
    const std::size_t half = count / 2;
    first = starts_[first + half] <= station ? first + half : first;
    count -= half;
  }
  return first;
}

// Twice as many buckets as pieces, each a quarter of its width wider either side than its
// share of the stations, so that a station's bucket found by a rounded division still holds
// its piece: a bucket's first piece begins at or before any station the bucket is asked
// for, and the piece after its last begins after it.
void VerticalProfile::index_buckets() {
  const std::size_t count = 2 * starts_.size();
  per_bucket_ = static_cast<Ext>(count) / (last_ - first_);
  const Ext margin = 0.25L / per_bucket_;
  buckets_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t lo =
        last_begun(0, starts_.size(), first_ + static_cast<Ext>(k) / per_bucket_ - margin);
    const std::size_t hi =
        last_begun(0, starts_.size(), first_ + static_cast<Ext>(k + 1) / per_bucket_ + margin);
    buckets_[k] = {lo, hi - lo + 1};
  }
}

std::size_t VerticalProfile::piece_of(Ext station, std::size_t* hint) const {
  if (hint != nullptr && *hint < starts_.size()) {
    const std::size_t h = *hint;
    if (starts_[h] <= station && (h + 1 == starts_.size() || station < starts_[h + 1])) return h;
  }
  // The station is within [first_, last_]: its bucket, then the few pieces in it.
  const Ext at = (station - first_) * per_bucket_;
  const std::size_t k =
      at < static_cast<Ext>(buckets_.size()) ? static_cast<std::size_t>(at) : buckets_.size() - 1;
  const std::size_t found = last_begun(buckets_[k].first, buckets_[k].count, station);
  if (hint != nullptr) *hint = found;
  return found;
}

std::optional<Ext> VerticalProfile::height_at(Ext station, std::size_t* hint) const {
  if (!(station >= first_ && station <= last_)) return std::nullopt;
  return pieces_[piece_of(station, hint)].height(station);
}

std::optional<Ext> VerticalProfile::height_near(Ext station, Ext slack, std::size_t* hint) const {
  if (station < first_ && station >= first_ - slack) station = first_;
  if (station > last_ && station <= last_ + slack) station = last_;
  return height_at(station, hint);
}

std::optional<Ext> VerticalProfile::grade_at(Ext station, std::size_t* hint) const {
  if (!(station >= first_ && station <= last_)) return std::nullopt;
  return pieces_[piece_of(station, hint)].grade(station);
}

}  // namespace offset_survey
