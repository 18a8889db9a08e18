// What every alignment a reader builds must be, whatever its file: a positive finite
// length, parts that each start where the one before ends (within the millimetre a reader
// may leave between them and the rounding of the coordinates), and a position and a
// nearest point that can be asked for.
#ifndef OFFSET_SURVEY_FUZZ_ALIGNMENT_CHECKS_H
#define OFFSET_SURVEY_FUZZ_ALIGNMENT_CHECKS_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>

#include "check.h"
#include "geometry/alignment.h"

namespace offset_survey::fuzz {

// 1 mm, and a few units in the last place of the coordinates and lengths around a join.
inline bool joined(const ElementPoint& end, const ElementPoint& start, Ext length) {
  const Ext scale = std::max(
      {std::fabs(end.x), std::fabs(end.y), std::fabs(start.x), std::fabs(start.y), length});
  return std::hypot(end.x - start.x, end.y - start.y) <= 0.001L + 1e-12L * scale;
}

inline void check_alignment(const Alignment& alignment, std::string_view subject) {
  const Ext length = alignment.length();
  if (alignment.size() == 0 || !(length > 0) || !std::isfinite(static_cast<double>(length)))
    fail("an alignment without a positive finite length", subject);
  for (std::size_t i = 1; i < alignment.size(); ++i) {
    const AlignmentElement& before = alignment.part(i - 1).element;
    if (!joined(before.point_at(before.length()), alignment.part(i).element.point_at(0),
                before.length()))
      fail("a part that does not start where the one before it ends", subject);
  }
  const std::optional<PlanPoint> middle = alignment.position(length / 2, 0);
  if (!middle) return;
  (void)alignment.nearest(static_cast<double>(middle->x) + 1, static_cast<double>(middle->y));
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_ALIGNMENT_CHECKS_H
