// Where a longitudinal section lies on its page: stations across, heights up, the heights
// drawn to a larger scale than the stations (exaggerated), as a section is, so that grades
// of a few percent and levels of a few centimetres show. The exaggeration is a round number
// (1, 2 or 5 times a power of ten, at least 1): the greatest that keeps the heights within
// the middle part of the plot, leaving room above and below for the texts.
//   stations 1000 to 1500, heights 52 to 55.6 on the 1188 by 840 page -> 10×
#ifndef OFFSET_SURVEY_SKETCH_PROFILE_FRAME_H
#define OFFSET_SURVEY_SKETCH_PROFILE_FRAME_H

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch {

// The page, landscape in the proportions of A4 and A3, and the plot within it.
inline constexpr Ext kSectionWidth = 1188;
inline constexpr Ext kSectionHeight = 840;
inline constexpr Ext kPlotLeft = 84;
inline constexpr Ext kPlotRight = kSectionWidth - 36;
inline constexpr Ext kPlotTop = 76;
inline constexpr Ext kPlotBottom = kSectionHeight - 200;
// The share of the plot's height the heights may fill.
inline constexpr Ext kHeightsShare = 0.7L;

struct SectionFrame {
  Ext first_station = 0;  // at the plot's left and right
  Ext last_station = 0;
  Ext low = 0;  // the heights at the plot's bottom and top
  Ext high = 0;
  Ext across = 0;  // page units per unit of station
  Ext up = 0;      // page units per unit of height: across times the exaggeration
  RoundLength exaggeration;
  RoundLength station_interval;  // of the ticks
  RoundLength height_interval;

  Ext x(Ext station) const { return kPlotLeft + (station - first_station) * across; }
  Ext y(Ext height) const { return kPlotBottom - (height - low) * up; }
  // Whether a point of the section lies within the plot.
  bool holds(Ext station, Ext height) const {
    return station >= first_station && station <= last_station && height >= low && height <= high;
  }
};

// The frame of a section from stations `first` to `last` and heights `low` to `high`, all
// finite, first < last and low <= high.
SectionFrame frame_of(Ext first, Ext last, Ext low, Ext high);

// The multiples of `interval` from `from` to `to`, as the round numbers the ticks write; none
// where there would be more than `most`.
struct AxisTick {
  Ext value = 0;
  RoundLength round;
};
std::vector<AxisTick> ticks_between(Ext from, Ext to, RoundLength interval, std::size_t most);

// "10×": the exaggeration as the section prints it.
std::string times_text(RoundLength factor);

// `value` with `decimals` digits after the point and its sign: (0.0371, 3) -> "+0.037",
// (-2, 3) -> "-2.000", (-0.0001, 3) -> "0.000"; a value of 1e9 or more in its shortest
// text.
std::string signed_text(Ext value, int decimals);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_PROFILE_FRAME_H
