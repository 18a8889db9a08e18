/*
 * Turns each computed point and each refused row into an entry of the sketch. A point carries its
 * side, and where it has them the foot on its alignment and its staked position. The alignment is
 * added to the sketch when a point first needs it, and a map keeps its sketch index for later
 * points.
 */
#include "batch/plan_drawing.h"

#include <utility>

#include "formats/landxml/landxml.h"

namespace offset_survey::batch {

PlanDrawing::PlanDrawing(std::string title, Messages& messages, const AlignmentLookup* alignments)
    : sketch_(std::move(title)), messages_(messages) {
  if (alignments != nullptr) sketch_.set_unit(formats::unit_symbol(alignments->unit()));
}

void PlanDrawing::point(const ComputedPoint& point) {
  // Read before the add, so that the message comes only with the point that takes the dropped
  // count from zero, not with each one after it.
  const bool full = sketch_.dropped() > 0;
  sketch::SketchPoint drawn{point.id, point.line, point.base, point.x, point.y};
  if (point.route != nullptr) {
    drawn.alignment = drawn_alignment(*point.route);
    drawn.foot_x = point.foot_x;
    drawn.foot_y = point.foot_y;
  }
  drawn.left = point.side == Side::left;
  if (point.staked != nullptr) {
    const StakedDifferences& d = *point.staked;
    drawn.stake = !d.within   ? sketch::Stake::unjudged
                  : *d.within ? sketch::Stake::within
                              : sketch::Stake::outside;
    drawn.staked_x = point.x + d.dx;
    drawn.staked_y = point.y + d.dy;
  }
  sketch_.add(drawn);
  if (!full && sketch_.dropped() > 0) {
    const std::string most = std::to_string(sketch::kDrawnPoints);
    messages_.program("--sketch: more than " + most + " points; the sketch shows the first " +
                      most);
  }
}

void PlanDrawing::refused(std::int64_t line, std::string_view id, std::string_view why) {
  sketch_.refuse(line, id, why);
}

std::uint32_t PlanDrawing::drawn_alignment(const Route& route) {
  // The 0 only holds the place: a new entry takes the index add_alignment returns, while a route
  // seen before keeps the one it has.
  const auto [at, added] = drawn_.try_emplace(route.index, 0);
  if (added) at->second = sketch_.add_alignment(*route.definition);
  return at->second;
}

std::string sketch_title(const std::string& input) {
  if (input == "-") return "standard input";
  const auto slash = input.find_last_of('/');
  return slash == std::string::npos ? input : input.substr(slash + 1);
}

}  // namespace offset_survey::batch
