// The stations (chainages) shown along an alignment, and the distance along it of a station
// read from a book. A station counts on from the alignment's start station; where the design
// was changed, a station equation makes the count jump from there on. An equation ahead
// (the new count above the old) leaves a gap of stations that name no point; an equation
// back (below) makes an overlap of stations that name two points, told apart by their
// region: 1 before the first equation, k + 1 after the k-th.
//
// A book measures on the ground and the alignment lies on a projection's grid: a scale
// factor K turns a ground distance along the alignment or across it into a grid distance
// (grid = K * ground). The stations at the start and at each equation are the design's and
// are not scaled; the distances counted from them are. With K = 1 and no equation, a
// station is its distance from the start plus the start station, nothing else.
#ifndef OFFSET_SURVEY_GEOMETRY_STATIONING_H
#define OFFSET_SURVEY_GEOMETRY_STATIONING_H

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "geometry/extended.h"

namespace offset_survey {

// From `distance` along the alignment (grid, from its start) on, stations count from `ahead`.
struct StationEquation {
  Ext distance = 0;
  double ahead = 0;
};

// A station and the region it was counted in (from 1).
struct RegionStation {
  Ext station = 0;
  int region = 1;
};

enum class StationProblem {
  before_start,    // below every region's stations
  beyond_end,      // above every region's stations
  in_gap,          // between the regions, in the gap an equation ahead leaves
  in_two_regions,  // in the overlap of an equation back, with no region to choose
  not_in_region,   // the region given does not hold the station
};

struct StationFault {
  StationProblem problem = StationProblem::before_start;
  int first_region = 0;  // in_two_regions: the two regions that hold the station
  int second_region = 0;
};

class Stationing {
 public:
  // Domain: a finite start station; equations at increasing distances within (0, length),
  // each with a finite station ahead; length > 0; scale > 0 and finite.
  Stationing(double start, const std::vector<StationEquation>& equations, Ext length,
             Ext scale = 1);

  bool has_equations() const { return regions_.size() > 1; }
  int region_count() const { return static_cast<int>(regions_.size()); }

  // The station at `distance` along (0 <= distance <= length). At an equation the station
  // ahead is given: the point belongs to the region that starts there.
  //   start 100, no equation: station_at(25) -> {125, 1}
  //   start 0, equation at 50 ahead 80: station_at(60) -> {90, 2}
  RegionStation station_at(Ext distance) const;

  // The distance along of `station`, in `region` where one is given. The alignment's two
  // ends accept a station beyond them by up to 1e-9 of the length, so that the end station
  // as a file prints it is on the alignment; such a station gives the end.
  //   start 0, equation at 50 ahead 80: 65 -> in_gap; 90 -> 60
  //   start 0, equation at 50 ahead 40: 45 -> in_two_regions 1 and 2; 45 in region 2 -> 55
  std::variant<Ext, StationFault> distance_of(Ext station, std::optional<int> region) const {
    // The common case inline, since it is a row's cost: x87 values passed to a function go
    // through memory in 80 bits, which costs more than the arithmetic on them.
    if (!region && regions_.size() == 1 && holds(station, 0)) {
      return distance_in(regions_[0], station);
    }
    return distance_anywhere(station, region);
  }

  // The distance along of a station that distance_of() finds before the start or beyond the
  // end (`fault`), or, with its region given, below region 1's first station or above the
  // last region's last: region 1's count continued backwards, negative, or the last region's
  // continued on, past the length. None for any other fault.
  //   start 100, length 50: 90 -> -10; 160 -> 60
  std::optional<Ext> distance_beyond(const StationFault& fault, Ext station,
                                     std::optional<int> region) const;

  // Whether `station` is the station at `distance` along, within `tolerance` (in stations
  // and along alike): counted in a region that holds the distance within `tolerance` of its
  // ends, so that at an equation both the station back and the station ahead are. A check of
  // the stations a file writes beside its geometry.
  //   start 0, equation at 50 ahead 80: agrees(50, 50, 0.001) and agrees(50, 80, 0.001)
  bool agrees(Ext distance, Ext station, Ext tolerance) const;

  // The first and the last station shown in `region` (from 1).
  Ext first_station(int region) const {
    return regions_[static_cast<std::size_t>(region - 1)].station;
  }
  Ext last_station(int region) const { return regions_[static_cast<std::size_t>(region - 1)].last; }

 private:
  struct Region {
    Ext from = 0;  // grid distances along where the region starts and ends
    Ext to = 0;
    Ext station = 0;  // the station at `from`
    Ext last = 0;     // the station at `to`, worked out once: every row asks for it
  };

  // The alignment's own ends take the slack; a region's ends at an equation do not, since
  // the station there belongs to the region on the other side.
  bool holds(Ext station, std::size_t index) const {
    const int number = static_cast<int>(index) + 1;
    const Ext low = first_station(number) - (index == 0 ? slack_ : 0);
    const Ext high = last_station(number) + (index + 1 == regions_.size() ? slack_ : 0);
    return station >= low && station <= high;
  }
  Ext distance_in(const Region& region, Ext station) const {
    return clamped(counted_in(region, station), region.from, region.to);
  }
  // The region's count, on past its ends.
  Ext counted_in(const Region& region, Ext station) const {
    const Ext ground = station - region.station;
    const Ext along = scale_ == 1 ? ground : ground * scale_;
    return region.from + along;
  }
  std::variant<Ext, StationFault> distance_anywhere(Ext station, std::optional<int> region) const;
  StationFault outside(Ext station) const;

  std::vector<Region> regions_;
  Ext scale_ = 1;
  Ext slack_ = 0;  // in stations: 1e-9 of the length, on the ground
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_STATIONING_H
