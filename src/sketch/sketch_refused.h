// The box of rows refused, below the legend and the key: the rows the run could not
// compute, which have no point on the plan, each by its line, its id and what was said of
// it, the first kRefusedListed of them and then how many more, so that the plan says what
// it leaves out.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_REFUSED_H
#define OFFSET_SURVEY_SKETCH_SKETCH_REFUSED_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_layers.h"

namespace offset_survey::sketch {

inline constexpr std::size_t kRefusedListed = 12;
// What was said of a row is shown up to this many bytes, then "…".
inline constexpr std::size_t kRefusedWhyBytes = 72;

// A refused row as the box lists it; `id` and `why` as xml_text writes them.
struct RefusedRow {
  std::int64_t line = 0;
  std::string id;
  std::string why;
};

// "line 7, P3: chainage: not a number: 'x'"; without an id "line 7: ...".
std::string refused_text(const RefusedRow& row);

// The room the box takes for `count` refused rows, of which `rows` are the first: its
// widest text and its rows; none for none.
Ext refused_width(const std::vector<RefusedRow>& rows, std::size_t count);
Ext refused_height(std::size_t count);
// The box, group "refused", its top at `top`.
void draw_refused(SvgWriter& svg, Ext top, const std::vector<RefusedRow>& rows, std::size_t count);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_REFUSED_H
