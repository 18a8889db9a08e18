// An alignment: a chain of elements (lines, circular arcs, clothoids), each starting where
// the one before ends, with distances counted along it from its start. It gives the point
// at a distance and an offset (the element found by binary search on distance), and the
// nearest point of the chain to a point (candidates from an R-tree over the elements'
// bounding boxes), so that a point costs O(log n) elements at any length.
//
// A line element is computed as a base line from its start to its end, with the length of
// its coordinates as its measured length: an alignment of one line gives the digits of that
// base line, forward and inverse.
//
// Axes and signs as in alignment_element.h: x north, y east, offsets positive to the left
// looking along increasing distance.
#ifndef OFFSET_SURVEY_GEOMETRY_ALIGNMENT_H
#define OFFSET_SURVEY_GEOMETRY_ALIGNMENT_H

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "geometry/alignment_element.h"
#include "geometry/offset_point.h"

namespace offset_survey {

// One element of a chain: its geometry and, for a line, its two end points as given, made
// ready as a base line.
struct AlignmentPart {
  AlignmentElement element;
  // Shared, not held in place: most parts are not lines, and it is the larger part of one.
  std::shared_ptr<const PreparedBaseLine> line;

  // A line from (x0, y0) to (x1, y1); none where the points are equal or not finite, or the
  // length overflows.
  static std::optional<AlignmentPart> straight(double x0, double y0, double x1, double y1);
};

// Where a point lies on the alignment: its distance along, its offset (positive left) and
// the element it was found on. `wedge` is set where the nearest point is a vertex between
// two elements that the point sees from outside their bend: the offset is then the distance
// to that vertex, its sign the side of the bend the point is on.
struct AlignmentFoot {
  Ext distance = 0;
  Ext offset = 0;
  std::size_t element = 0;
  bool wedge = false;
};

enum class FootProblem {
  // The nearest point is the start (the end), and the point is not on its normal there: it
  // lies before it by more than 1e-9 of the length and a few units in the last place of its
  // coordinates, the slack a chainage has at the ends.
  before_start,
  beyond_end,
  not_finite,  // a coordinate not finite, or the arithmetic overflowed
  too_far,     // 1e12 or more from its nearest point of the alignment
};

class AlignmentIndex;
struct PlanBox;

class Alignment {
 public:
  // Domain: one or more parts, each starting where the one before ends (the caller checks
  // the joins; the chain's distances are the parts' lengths summed).
  explicit Alignment(std::vector<AlignmentPart> parts);
  ~Alignment();
  Alignment(Alignment&&) noexcept;
  Alignment& operator=(Alignment&&) noexcept;

  Ext length() const { return starts_.back(); }
  std::size_t size() const { return parts_.size(); }
  const AlignmentPart& part(std::size_t index) const { return parts_[index]; }
  // The distance along at the start of part `index`; start_of(size()) is the length.
  Ext start_of(std::size_t index) const { return starts_[index]; }

  // The part that holds `distance`: the last that starts at or before it. `hint`, where
  // given, is looked at first and set to the part found; as for nearest(), it changes
  // nothing but the time taken.
  std::size_t part_at(Ext distance, std::size_t* hint = nullptr) const {
    if (hint != nullptr && *hint < parts_.size() && starts_[*hint] <= distance &&
        (distance < starts_[*hint + 1] || *hint + 1 == parts_.size())) {
      return *hint;
    }
    return search_part(distance, hint);
  }

  // The point at `distance` along and `offset` from it (positive left), or none where the
  // arithmetic overflows. A distance before 0 or past length() is on the tangent line there
  // (position_beyond()). `hint` as for part_at().
  // In the header, as part_at() is, since it is a row's cost forward: x87 values passed to a
  // function go through memory in 80 bits, which costs more than the arithmetic on them.
  [[gnu::always_inline]] std::optional<PlanPoint> position(Ext distance, Ext offset,
                                                           std::size_t* hint = nullptr) const {
    if (!(distance >= 0 && distance <= starts_.back())) return position_beyond(distance, offset);
    const std::size_t index = part_at(distance, hint);
    const AlignmentPart& part = parts_[index];
    const Ext s = clamped(distance - starts_[index], 0, part.element.length());
    const PlanPoint point =
        part.line ? line_position(*part.line, s, offset) : part.element.position(s, offset);
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    return point;
  }

  // The nearest point of the chain to (x, y): a foot on a part, or a part's own start or
  // end, so that where a file leaves a small gap at a joint the nearer of the two ends there
  // is found, not a foot farther off on the next part. `hint`, where given, is the part the search
  // starts from and is set to the part found: the part of the point before, for points that
  // come in order along the alignment, saves a search of the index; the answer is the same
  // with any hint or none. Where two are equally near (a point at an
  // arc's centre), the one of least distance along is given.
  std::variant<AlignmentFoot, FootProblem> nearest(double x, double y,
                                                   std::size_t* hint = nullptr) const;

  // Past the ends, the tangent lines: the straight line that continues the first part
  // backwards from the start in its start direction, and the one that continues the last part
  // on from its end in its end direction. A line part is continued as its base line is, so
  // that an alignment of one line gives the digits of that base line there too.
  //
  // The point at `distance` (negative before the start, more than length() past the end)
  // and `offset` (positive left) on the tangent line there; none where the arithmetic
  // overflows.
  std::optional<PlanPoint> position_beyond(Ext distance, Ext offset) const;
  // The foot on the tangent line at the start (`start`) or the end of a point that nearest()
  // finds before the start or beyond the end: its distance along, 0 or less before the start,
  // length() or more past the end, and its offset from the line; not_finite where the
  // arithmetic overflows. Only there: a point the alignment itself has nearer is nearest().
  std::variant<AlignmentFoot, FootProblem> foot_beyond(double x, double y, bool start) const;

 private:
  std::size_t search_part(Ext distance, std::size_t* hint) const;
  // A line part's point is its base line's, so that a line gives the digits a base line
  // does; overflow gives an infinite point.
  static PlanPoint line_position(const PreparedBaseLine& line, Ext s, Ext offset) {
    // The sign of the offset is its side, that of a zero too: -0 is on the right. Its double
    // keeps that sign, and x87 compares and tests it only after a slow 80-bit load.
    const double across = static_cast<double>(offset);
    const Side side = std::signbit(across) ? Side::right : Side::left;
    const OffsetResult on =
        compute_offset_point_from(line, static_cast<double>(s), std::fabs(across), side);
    if (on.trap) return {HUGE_VALL, HUGE_VALL};
    return {on.point.xP, on.point.yP};
  }
  struct Candidate;
  Candidate nearest_on(std::size_t index, Ext x, Ext y) const;
  std::variant<AlignmentFoot, FootProblem> at_vertex(const Candidate& best, Ext x, Ext y) const;
  std::optional<AlignmentFoot> at_end(std::size_t vertex, Ext x, Ext y) const;

  std::vector<AlignmentPart> parts_;
  std::vector<Ext> starts_;  // size() + 1 distances; the last is the length
  // What nearest() searches: built on its first call, since a run that only goes forward
  // never needs it (so not for first calls from two threads at once).
  struct Search;
  const Search& search() const;
  mutable std::unique_ptr<Search> search_;
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_ALIGNMENT_H
