// The stations an alignment shows on the sketch: what its texts say and where they go. Its
// two ends are named by their stations, each major tick by its round station, and each
// station equation by a bar across the alignment with "back = ahead" beside it (the station
// counted up to it, then the one counted on from it). The texts stand beside what they name,
// on its left as one walks along the alignment where there is room, else on its right, and
// are drawn whatever lies under them, as the base lines' names are.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_STATIONS_H
#define OFFSET_SURVEY_SKETCH_SKETCH_STATIONS_H

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_alignment.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_text.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// An equation's bar reaches this far to each side of the alignment, drawn this wide.
inline constexpr Ext kEquationReach = 9;
inline constexpr Ext kEquationBarWidth = 2.5L;
inline constexpr Ext kStationFontSize = 10;

// The station at the alignment's start (`end` false) or end, and an equation's two sides,
// with `decimals` decimals (station_decimals).
//   start 1000, an equation at 120 ahead 1130, length 330:
//   start "1000.00", end "1340.00", equation 0 "1120.00 = 1130.00"
std::string end_station_text(const PlanAlignment& alignment, bool end, int decimals);
std::string equation_text(const PlanAlignment& alignment, std::size_t equation, int decimals);

// Marks in `grid` what the alignments' texts and the points' labels keep off: each
// alignment's path, its ticks at every `interval` of station and its equation bars.
void occupy_alignments(OccupancyGrid& grid, const View& view,
                       const std::vector<PlanAlignment>& alignments, RoundLength interval);

// The texts of the alignments' stations placed in `grid`: each alignment's two ends, then
// its equations, then its major ticks.
StationTexts place_station_texts(OccupancyGrid& grid, const View& view,
                                 const std::vector<PlanAlignment>& alignments,
                                 RoundLength interval);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_STATIONS_H
