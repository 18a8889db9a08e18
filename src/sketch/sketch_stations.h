// The stations an alignment shows on the sketch: what its texts say and where they go. Its
// key points are marked by a diamond across it and named by kind and station ("TS
// 1150.00"), its two ends by their stations, each station equation by a bar across it with
// "back = ahead" beside it (the station counted up to it, then the one counted on from it),
// and each tick by its round station, unless a key point already writes that station. The
// texts stand beside what they name, on its left as one walks along the alignment where
// there is room, else on its right, a little farther out where neither has room; a text
// that finds no room is left out and counted, as it would cover a point or another text.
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
// A key point's diamond reaches this far to each side of the alignment and half as far
// along it.
inline constexpr Ext kKeyReach = 6;

// The station at the alignment's start (`end` false) or end, and an equation's two sides,
// with `decimals` decimals (station_decimals).
//   start 1000, an equation at 120 ahead 1130, length 330:
//   start "1000.00", end "1340.00", equation 0 "1120.00 = 1130.00"
std::string end_station_text(const PlanAlignment& alignment, bool end, int decimals);
std::string equation_text(const PlanAlignment& alignment, std::size_t equation, int decimals);
// A key point's: its kind and station. "TS 1150.00"
std::string key_text(const PlanKey& key, int decimals);

// Marks in `grid` what the alignments' texts and the points' labels keep off: each
// alignment's path, its ticks at every `interval` of station, its equation bars and its
// key points' diamonds.
void occupy_alignments(OccupancyGrid& grid, const View& view,
                       const std::vector<PlanAlignment>& alignments, RoundLength interval);

// The texts of the alignments' stations placed in `grid`: each alignment's key points, its
// two ends and its equations.
StationTexts place_station_texts(OccupancyGrid& grid, const View& view,
                                 const std::vector<PlanAlignment>& alignments,
                                 RoundLength interval);
// Then, after the points' ids, which they give way to, the texts of every alignment's ticks
// into `texts`.
void place_tick_texts(OccupancyGrid& grid, const View& view,
                      const std::vector<PlanAlignment>& alignments, RoundLength interval,
                      StationTexts& texts);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_STATIONS_H
