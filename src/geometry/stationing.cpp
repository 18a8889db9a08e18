/*
 * Converts between distance along an alignment and station through a list of regions, one more
 * than there are equations. The constructor lays the regions end to end from 0 to the length, and
 * the queries rely on that order. Regions hold grid distances but ground stations, so each
 * crossing between them divides or multiplies by the scale. Looking up a station tries the regions
 * that hold it, and outside() classifies one that none holds.
 */
#include "geometry/stationing.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace offset_survey {

Stationing::Stationing(double start, const std::vector<StationEquation>& equations, Ext length,
                       Ext scale)
    : scale_(scale), slack_(length * 1e-9L / scale) {
  regions_.push_back({0, length, start, 0});
  for (const StationEquation& equation : equations) {
    // Compared with the previous equation's distance, or 0 for the first, so no region is empty.
    assert(equation.distance > regions_.back().from && equation.distance < length);
    // Each region provisionally runs to the length until the next equation cuts it short; the last
    // one keeps it.
    regions_.back().to = equation.distance;
    regions_.push_back({equation.distance, length, equation.ahead, 0});
  }
  // Waits until every `to` is final. Start 0, length 100, equation at 50 ahead 80: the last
  // stations are 50 and 130.
  for (Region& region : regions_) region.last = region.station + (region.to - region.from) / scale_;
}

RegionStation Stationing::station_at(Ext distance) const {
  // The last region that starts at or before the distance; equations are few, so a scan.
  std::size_t index = 0;
  while (index + 1 < regions_.size() && regions_[index + 1].from <= distance) ++index;
  const Region& region = regions_[index];
  const Ext along = distance - region.from;
  const Ext ground = scale_ == 1 ? along : along / scale_;
  return {region.station + ground, static_cast<int>(index) + 1};
}

bool Stationing::agrees(Ext distance, Ext station, Ext tolerance) const {
  return std::any_of(regions_.begin(), regions_.end(), [&](const Region& region) {
    // Nearness is tested apart from the count, which runs on unclamped past the region's ends.
    const bool near = region.from - distance <= tolerance && distance - region.to <= tolerance;
    const Ext along = distance - region.from;
    const Ext counted = region.station + (scale_ == 1 ? along : along / scale_);
    return near && std::fabs(station - counted) <= tolerance;
  });
}

std::variant<Ext, StationFault> Stationing::distance_anywhere(Ext station,
                                                              std::optional<int> region) const {
  if (region) {
    const auto index = static_cast<std::size_t>(*region - 1);
    // The range tests come first, so that holds() never indexes outside the regions.
    if (*region < 1 || index >= regions_.size() || !holds(station, index)) {
      return StationFault{StationProblem::not_in_region};
    }
    return distance_in(regions_[index], station);
  }
  std::optional<std::size_t> found;
  for (std::size_t index = 0; index < regions_.size(); ++index) {
    if (!holds(station, index)) continue;
    const Ext distance = distance_in(regions_[index], station);
    // The station at an equation point names one point however it is counted: the two
    // distances differ by rounding only.
    if (found && std::fabs(distance - distance_in(regions_[*found], station)) > slack_ * scale_) {
      // With start 0 and an equation at 50 ahead 40, station 45 gives distances 45 and 55, too far
      // apart to be one point.
      return StationFault{StationProblem::in_two_regions, static_cast<int>(*found) + 1,
                          static_cast<int>(index) + 1};
    }
    if (!found) found = index;
  }
  if (found) return distance_in(regions_[*found], station);
  return outside(station);
}

std::optional<Ext> Stationing::distance_beyond(const StationFault& fault, Ext station,
                                               std::optional<int> region) const {
  const int last = region_count();
  // An empty `region` equals no number, so both flags are then false. With a single region both
  // can be true, and the station decides the end.
  const bool in_first = fault.problem == StationProblem::not_in_region && region == 1;
  const bool in_last = fault.problem == StationProblem::not_in_region && region == last;
  if (fault.problem == StationProblem::before_start || (in_first && station < first_station(1))) {
    // Uses counted_in(), since distance_in() would clamp the result to the alignment's end.
    return counted_in(regions_.front(), station);
  }
  if (fault.problem == StationProblem::beyond_end || (in_last && station > last_station(last))) {
    return counted_in(regions_.back(), station);
  }
  return std::nullopt;
}

StationFault Stationing::outside(Ext station) const {
  // Regions need not have rising stations, so each is compared. At most one flag survives, because
  // no region's last station is below its first.
  bool below_all = true;
  bool above_all = true;
  for (std::size_t index = 0; index < regions_.size(); ++index) {
    const int number = static_cast<int>(index) + 1;
    below_all = below_all && station < first_station(number);
    above_all = above_all && station > last_station(number);
  }
  if (below_all) return {StationProblem::before_start};
  if (above_all) return {StationProblem::beyond_end};
  return {StationProblem::in_gap};
}

}  // namespace offset_survey
