/*
 * Gathers a row's computed values for drawing, and works out the foot's coordinates where the row
 * ran along an alignment.
 */
#include "batch/computed_point.h"

namespace offset_survey::batch {

ComputedPoint computed_point(const formats::CsvRow& row, const HeaderLayout& layout,
                             const RowResult& result, bool as_staked) {
  const std::string_view id = layout.point != kAbsent ? row[layout.point] : std::string_view();
  ComputedPoint computed{id, row.line(), result.base, result.x, result.y};
  // This pointer, staked and route all point into the caller's result, which must outlive the
  // point.
  computed.result = &result;
  computed.side = result.station.side;
  if (as_staked) computed.staked = &result.staked;
  if (result.route.definition != nullptr) {
    computed.route = &result.route;
    const auto foot = result.route.definition->alignment.position(result.distance, 0);
    // Without a position the foot stays 0, 0.
    if (foot) {
      computed.foot_x = static_cast<double>(foot->x);
      computed.foot_y = static_cast<double>(foot->y);
    }
  }
  return computed;
}

}  // namespace offset_survey::batch
