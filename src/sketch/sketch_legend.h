// The sketch's legend, below the scale bar: the base lines, each by the id of its first
// point and its A and B, then the alignments, each by its name, its stations and its start;
// where there are several of them, every entry with the outline of its points' markers. Each group
// shows its first kLegendEntries entries and then how many more there are, so that its size does
// not grow with the book.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_LEGEND_H
#define OFFSET_SURVEY_SKETCH_SKETCH_LEGEND_H

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_alignment.h"
#include "sketch/sketch_layers.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// One base line in the legend: the id of the first point on it and its A and B.
struct LegendEntry {
  std::string id;  // as xml_text writes it
  double xA, yA, xB, yB;
};
// The legend's entries of each group up to this many, then "and N more".
inline constexpr std::size_t kLegendEntries = 12;

// The texts of the legend, as xml_text writes them, and the room they take below the scale
// bar; the page is made wide enough for them. An alignment is named with its stations (of
// `decimals`, station_decimals) and its start:
//   "Main Road: 1000.00 to 1340.00, start (5000, 2000)"
std::string legend_text(const LegendEntry& entry);
std::string legend_text(const PlanAlignment& alignment, int decimals);
Ext legend_width(const std::vector<LegendEntry>& entries, std::size_t lines,
                 const std::vector<PlanAlignment>& alignments, int decimals);
Ext legend_height(std::size_t lines, std::size_t alignments);

// The legend of `lines` base lines, of which `entries` are the first, and the alignments.
void draw_legend(SvgWriter& svg, const View& view, const std::vector<LegendEntry>& entries,
                 std::size_t lines, const std::vector<PlanAlignment>& alignments, int decimals);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_LEGEND_H
