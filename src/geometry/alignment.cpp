#include "geometry/alignment.h"

#include <algorithm>
#include <cmath>

#include "geometry/alignment_index.h"
#include "geometry/inverse_point.h"

namespace offset_survey {

std::optional<AlignmentPart> AlignmentPart::straight(double x0, double y0, double x1, double y1) {
  BaseLine base{x0, y0, x1, y1, 0};
  base.measuredLengthAB = coordinate_length(base);
  const Ext dx = static_cast<Ext>(x1) - x0;
  const Ext dy = static_cast<Ext>(y1) - y0;
  if (!std::isfinite(base.measuredLengthAB)) return std::nullopt;
  auto element = AlignmentElement::line({x0, y0, static_cast<double>(dx), static_cast<double>(dy)},
                                        base.measuredLengthAB);
  if (!element) return std::nullopt;
  return AlignmentPart{*element, std::make_shared<const PreparedBaseLine>(prepare_base_line(base))};
}

namespace {

// How much nearer than a foot a vertex must be to win over it (Candidate::before): more than
// the rounding of either distance. Up to a kilometre a part in 1e9 of the distance; beyond,
// a micrometre and a part in 1e15, as a double's rounding grows, and no more: a margin that
// kept growing with the distance would let a foot 500 m farther off win at 1e12.
Ext vertex_margin(Ext distance) {
  return 1e-9L * (1 + std::min(distance, Ext{1e3})) + 1e-15L * distance;
}

}  // namespace

// A point's nearest point on one part: a foot, or one of the part's two end vertices.
struct Alignment::Candidate {
  enum class Kind { foot, vertex };
  Kind kind = Kind::foot;
  Ext distance = 0;  // from the point to it
  Ext along = 0;     // along the alignment
  Ext offset = 0;    // a foot's, positive left
  std::size_t part = 0;
  std::size_t vertex = 0;  // a vertex's index: part i's start is vertex i, its end vertex i + 1
  PlanPoint at;            // a vertex's point: the part's own start or end

  // Nearer first; of two as near, the one of less distance along. A vertex must be clearly
  // nearer than a foot to win: a point on the normal at an element's end has both, as near
  // but for rounding, and it is on the element there, not before or beyond it.
  bool before(const Candidate& other) const {
    if (kind != other.kind) {
      const Ext margin = vertex_margin(std::max(distance, other.distance));
      return kind == Kind::foot ? distance <= other.distance + margin
                                : distance < other.distance - margin;
    }
    if (distance != other.distance) return distance < other.distance;
    return along < other.along;
  }
};

namespace {

// The foot on a line part, computed as the inverse of its base line, so that a line gives
// the digits a base line does.
std::optional<ElementFoot> line_foot(const PreparedBaseLine& line, Ext length, Ext x, Ext y) {
  const BaseLine& base = line.base;
  const InverseResult inverse =
      compute_inverse_point(base, static_cast<double>(x), static_cast<double>(y));
  if (inverse.trap) return std::nullopt;
  const Ext along = inverse.point.chainage;
  constexpr Ext slack = AlignmentElement::kEndSlack;
  if (!(along >= -slack && along <= length + slack)) return std::nullopt;
  const Ext offset =
      inverse.point.side == Side::left ? Ext{inverse.point.offset} : -Ext{inverse.point.offset};
  return ElementFoot{std::clamp(along, Ext{0}, length), offset, std::fabs(offset)};
}

// Differences of coordinates within the double range: their squares stay far inside the
// extended range, so the root of their sum needs none of hypot's care, nor its cost.
Ext distance_between(Ext x, Ext y, const PlanPoint& point) {
  const Ext dx = x - point.x;
  const Ext dy = y - point.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The radius within which every part that could win over a candidate at `distance` has its
// box: nearer, or a foot up to the vertex margin farther; with room for rounding. Without
// the margin, which of two such candidates won would depend on which part the search began
// with, the part of the point before. Infinite distances give an infinite radius, which
// finds every part.
double search_radius(Ext distance) {
  return static_cast<double>((distance + vertex_margin(distance)) * (1 + 1e-12L)) + 1e-9;
}

// From this far on a point is on no survey plan: a double there is a tenth of a millimetre
// coarse, and which part is nearest is no longer told apart.
constexpr Ext kFarthest = 1e12L;

// More candidates than this from a hint's part: the hint was far from the point.
constexpr std::size_t kFewParts = 32;
// A radius up to this many times the hint's part's own box is near.
constexpr double kNearHint = 4;

// How far (x, y) is from `box`: 0 inside it.
double box_distance(const PlanBox& box, double x, double y) {
  const double dx = std::max({box.min_x - x, 0.0, x - box.max_x});
  const double dy = std::max({box.min_y - y, 0.0, y - box.max_y});
  return std::hypot(dx, dy);
}

// Into `found`, the parts within `radius` of (x, y), the radius a hint's part gives (`box`
// its box); false where they are more than a few: the hint is far from the point. A far
// hint's radius takes in nearly every part (in a book out of chainage order), so that search
// gives up once it has too many, and a wrong hint costs little more than none. A radius of a
// few times the part's own box, as a near hint gives, is searched in one go, which is faster.
bool near_hint(const AlignmentIndex& tree, const PlanBox& box, double x, double y, double radius,
               std::vector<std::size_t>& found) {
  const double extent = std::max(box.max_x - box.min_x, box.max_y - box.min_y);
  if (radius <= kNearHint * extent) {
    tree.within(x, y, radius, found);
    return found.size() <= kFewParts;
  }
  return tree.within(x, y, radius, kFewParts, found);
}

// The left normal of the unit tangent (tx, ty).
PlanPoint left_normal(const ElementPoint& at) { return {at.ty, -at.tx}; }

}  // namespace

// Each part's own start and end: where a file leaves a small gap at a joint, the end of one
// part and the start of the next are two points, and either may be the nearest.
struct Alignment::Search {
  std::vector<PlanPoint> starts;
  std::vector<PlanPoint> ends;
  std::vector<PlanBox> boxes;  // each part's, as the index holds them
  std::unique_ptr<AlignmentIndex> index;
};

Alignment::Alignment(std::vector<AlignmentPart> parts) : parts_(std::move(parts)) {
  starts_.reserve(parts_.size() + 1);
  Ext along = 0;
  for (const AlignmentPart& part : parts_) {
    starts_.push_back(along);
    along += part.element.length();
  }
  starts_.push_back(along);
}

const Alignment::Search& Alignment::search() const {
  if (search_) return *search_;
  auto built = std::make_unique<Search>();
  built->starts.reserve(parts_.size());
  built->ends.reserve(parts_.size());
  built->boxes.reserve(parts_.size());
  for (const AlignmentPart& part : parts_) {
    const ElementPoint start = part.element.point_at(0);
    const ElementPoint end = part.element.point_at(part.element.length());
    built->starts.push_back({start.x, start.y});
    built->ends.push_back({end.x, end.y});
    built->boxes.push_back(bounding_box(part.element));
  }
  built->index = std::make_unique<AlignmentIndex>(built->boxes);
  search_ = std::move(built);
  return *search_;
}

Alignment::~Alignment() = default;
Alignment::Alignment(Alignment&&) noexcept = default;
Alignment& Alignment::operator=(Alignment&&) noexcept = default;

std::size_t Alignment::search_part(Ext distance, std::size_t* hint) const {
  const auto after = std::upper_bound(starts_.begin() + 1, starts_.end() - 1, distance);
  const auto found = static_cast<std::size_t>(after - starts_.begin()) - 1;
  if (hint != nullptr) *hint = found;
  return found;
}

Alignment::Candidate Alignment::nearest_on(std::size_t index, Ext x, Ext y) const {
  const AlignmentPart& part = parts_[index];
  const PlanPoint& first = search().starts[index];
  const PlanPoint& last = search().ends[index];
  const auto foot =
      part.line ? line_foot(*part.line, part.element.length(), x, y) : part.element.nearest(x, y);
  Candidate best{Candidate::Kind::vertex,
                 distance_between(x, y, first),
                 starts_[index],
                 0,
                 index,
                 index,
                 first};
  const Candidate end{Candidate::Kind::vertex,
                      distance_between(x, y, last),
                      starts_[index + 1],
                      0,
                      index,
                      index + 1,
                      last};
  if (end.before(best)) best = end;
  if (foot) {
    const Candidate on{Candidate::Kind::foot,
                       foot->distance,
                       starts_[index] + foot->s,
                       foot->offset,
                       index,
                       0,
                       {}};
    if (on.before(best)) best = on;
  }
  return best;
}

std::variant<AlignmentFoot, FootProblem> Alignment::nearest(double x, double y,
                                                            std::size_t* hint) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return FootProblem::not_finite;
  // A guess near the point bounds the search: the hint's part where it is near, else the
  // part whose box is nearest.
  thread_local std::vector<std::size_t> found;
  const AlignmentIndex& tree = *search().index;
  std::size_t first = hint != nullptr && *hint < parts_.size() ? *hint : tree.nearest(x, y);
  Candidate best = nearest_on(first, x, y);
  double radius = search_radius(best.distance);
  if (hint == nullptr) {
    tree.within(x, y, radius, found);
  } else if (!near_hint(tree, search().boxes[first], x, y, radius, found)) {
    first = tree.nearest(x, y);
    best = nearest_on(first, x, y);
    radius = search_radius(best.distance);
    tree.within(x, y, radius, found);
  }
  if (!std::isfinite(best.distance)) return FootProblem::not_finite;
  // Every part nearer than the best so far has its box within that distance.
  for (const std::size_t index : found) {
    // The radius shrinks as nearer parts are found.
    if (index == first ||
        box_distance(search().boxes[index], x, y) > search_radius(best.distance)) {
      continue;
    }
    const Candidate candidate = nearest_on(index, x, y);
    if (candidate.before(best)) best = candidate;
  }
  if (hint != nullptr) *hint = best.part;
  if (!(best.distance < kFarthest)) return FootProblem::too_far;
  if (best.kind == Candidate::Kind::vertex) return at_vertex(best, x, y);
  return AlignmentFoot{best.along, best.offset, best.part, false};
}

// A point at the alignment's start or end that is on the normal there, but for what reading
// its coordinates can change (a few units in their last place) or for the slack a chainage
// has at the ends (1e-9 of the length): on the alignment, at that end.
std::optional<AlignmentFoot> Alignment::at_end(std::size_t vertex, Ext x, Ext y) const {
  const bool start = vertex == 0;
  const AlignmentElement& element = start ? parts_.front().element : parts_.back().element;
  const ElementPoint end = element.point_at(start ? 0 : element.length());
  const Ext dx = x - end.x;
  const Ext dy = y - end.y;
  const Ext along = dx * end.tx + dy * end.ty;  // beyond the end where positive
  const Ext slack = length() * 1e-9L + 1e-15L * (std::fabs(end.x) + std::fabs(end.y));
  if (start ? along < -slack : along > slack) return std::nullopt;
  const Ext offset = dx * end.ty - dy * end.tx;  // along the left normal (ty, -tx)
  return AlignmentFoot{start ? 0 : length(), offset, start ? 0 : parts_.size() - 1, false};
}

// A vertex is the nearest point: before the start, beyond the end, or in the wedge outside
// a bend, where the point's side is the side of both elements' normals it lies on.
std::variant<AlignmentFoot, FootProblem> Alignment::at_vertex(const Candidate& best, Ext x,
                                                              Ext y) const {
  if (best.vertex == 0 || best.vertex == parts_.size()) {
    if (const auto foot = at_end(best.vertex, x, y)) return *foot;
    return best.vertex == 0 ? FootProblem::before_start : FootProblem::beyond_end;
  }
  const AlignmentElement& before = parts_[best.vertex - 1].element;
  const PlanPoint in = left_normal(before.point_at(before.length()));
  const PlanPoint out = left_normal(parts_[best.vertex].element.point_at(0));
  const PlanPoint& vertex = best.at;
  const Ext across = (x - vertex.x) * (in.x + out.x) + (y - vertex.y) * (in.y + out.y);
  const Ext offset = across > 0 ? best.distance : -best.distance;
  return AlignmentFoot{best.along, offset, best.vertex, true};
}

std::optional<PlanPoint> Alignment::position_beyond(Ext distance, Ext offset) const {
  const bool start = !(distance > 0);
  const std::size_t index = start ? 0 : parts_.size() - 1;
  const AlignmentPart& part = parts_[index];
  const Ext s = distance - starts_[index];  // on the part's own count, beyond its ends
  PlanPoint point;
  if (part.line) {
    point = line_position(*part.line, s, offset);
  } else {
    const Ext length = part.element.length();
    const ElementPoint end = part.element.point_at(start ? 0 : length);
    const Ext along = start ? s : s - length;
    point = {end.x + along * end.tx + offset * end.ty, end.y + along * end.ty - offset * end.tx};
  }
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  return point;
}

std::variant<AlignmentFoot, FootProblem> Alignment::foot_beyond(double x, double y,
                                                                bool start) const {
  const std::size_t index = start ? 0 : parts_.size() - 1;
  const AlignmentPart& part = parts_[index];
  Ext along = 0;  // on the part's own count
  Ext offset = 0;
  if (part.line) {
    const InverseResult inverse = compute_inverse_point(part.line->base, x, y);
    if (inverse.trap) return FootProblem::not_finite;
    along = inverse.point.chainage;
    offset =
        inverse.point.side == Side::left ? Ext{inverse.point.offset} : -Ext{inverse.point.offset};
  } else {
    const Ext length = part.element.length();
    const ElementPoint end = part.element.point_at(start ? 0 : length);
    const Ext dx = x - end.x;
    const Ext dy = y - end.y;
    along = (start ? 0 : length) + dx * end.tx + dy * end.ty;
    offset = dx * end.ty - dy * end.tx;  // along the left normal (ty, -tx)
  }
  // The point is off the end by more than the slack, which rounding cannot undo; kept on the
  // line's own side of the end all the same.
  const Ext distance = start ? std::min(along, Ext{0}) : std::max(starts_[index] + along, length());
  if (!std::isfinite(distance) || !std::isfinite(offset)) return FootProblem::not_finite;
  return AlignmentFoot{distance, offset, index, false};
}

}  // namespace offset_survey
