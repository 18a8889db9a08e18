// What the sketch marks on its points beyond their markers, and the key to its marks: as
// staked, a line from each design point to where it was staked and a dot there, green
// within the tolerance, red outside it (its marker ringed in red too) and grey where no
// tolerance was given; and below the legend the key, group "marks", to the fill of each
// side, the key points' diamonds and the staked marks, each shown where the plan has any.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_MARKS_H
#define OFFSET_SURVEY_SKETCH_SKETCH_MARKS_H

#include <string_view>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_alignment.h"
#include "sketch/sketch_layers.h"
#include "sketch/sketch_plan.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// From each staked point's design to where it was staked, one group for each judgement
// (class "within", "outside" or "unjudged"), and a dot of `radius` there; a design outside
// the tolerance ringed at `ring`.
void draw_stakes(SvgWriter& svg, const View& view, const Plan& plan, std::string_view radius,
                 std::string_view ring);

// Which marks the plan has, and so which the key shows.
struct MarksShown {
  bool points = false;
  bool keys = false;      // key points
  bool judged = false;    // staked points judged against a tolerance
  bool unjudged = false;  // staked points with none
};
MarksShown marks_of(const Plan& plan);

// The room the key takes: its widest text and its rows.
Ext marks_width(const MarksShown& shown);
Ext marks_height(const MarksShown& shown);
// The key, its top at `top`.
void draw_marks(SvgWriter& svg, Ext top, const MarksShown& shown);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_MARKS_H
