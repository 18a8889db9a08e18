// What the sketch keeps of a book until it is drawn: the base lines and alignments the
// points were measured from, the points with their sides, the feet of those off an
// alignment, and as staked where each was measured. A point's marker is filled in the
// colour of its side; where the plan has several base lines and alignments, each has a
// colour for its points' outlines: the base lines take the first colours in the order the
// book first gives them, as in a book without alignments, and the alignments the next in
// the order they were added; the legend lists them in that order.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_PLAN_H
#define OFFSET_SURVEY_SKETCH_SKETCH_PLAN_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_alignment.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// A staked point against its design: not staked, staked with no tolerance to judge it by,
// within the tolerance or outside it.
enum class Stake : std::uint8_t { none, unjudged, within, outside };

// Where the design point `point` (its index) was staked, and its judgement.
struct PlanStake {
  double x, y;
  std::uint32_t point;
  Stake judged;
};

struct Plan {
  std::vector<PlanLine> lines;
  std::vector<PlanAlignment> alignments;
  std::deque<PlanPoint> points;
  std::deque<PlanFoot> feet;     // of the points off alignments, in their order
  std::vector<bool> left;        // of each point: whether it lies left of its line
  std::deque<PlanStake> stakes;  // of the staked points, in their order

  // Base lines and alignments: what a point can be measured from.
  std::size_t tracks() const { return lines.size() + alignments.size(); }

  // The foot of p's perpendicular: found on its base line, or as given on its alignment;
  // not finite for a point on a base line whose A and B are one point.
  void foot_of(const PlanPoint& p, Ext& x, Ext& y) const {
    if (p.foot != kOnBaseLine) {
      x = feet[p.foot].x;
      y = feet[p.foot].y;
      return;
    }
    const PlanLine& line = lines[p.line];
    along(line, foot_t(line, p.x, p.y), x, y);
  }

  // The index of p's outline colour among all colours, counted as the header says.
  std::size_t colour_of(const PlanPoint& p) const {
    return p.foot != kOnBaseLine ? lines.size() + p.line : p.line;
  }
};

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_PLAN_H
