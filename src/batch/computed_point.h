// A row's point as it was computed, for a drawing of the book: the sketch and a GIS file's
// layers.
#ifndef OFFSET_SURVEY_BATCH_COMPUTED_POINT_H
#define OFFSET_SURVEY_BATCH_COMPUTED_POINT_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "batch/alignment_lookup.h"
#include "batch/computed_columns.h"
#include "batch/header_layout.h"
#include "formats/csv/csv_rows.h"
#include "geometry/offset_point.h"

namespace offset_survey::batch {

struct ComputedPoint {
  std::string_view id;    // the point column, empty without one
  std::int64_t line = 0;  // where its row starts
  BaseLine base;          // with the measured length the row used
  double x = 0;           // northing
  double y = 0;           // easting
  // Its height in a GIS file's layer of 3D points: the design height forward, the measured
  // one inverse, each the value its text reads back to; none where the row has none.
  std::optional<double> z = std::nullopt;
  // Along an alignment: its place in the alignment file, and the point's foot on it.
  const Route* route = nullptr;
  double foot_x = 0;
  double foot_y = 0;
  // All the row's computed values (its station, height and dz), for a drawing that needs
  // more than the above.
  const RowResult* result = nullptr;
  Side side = Side::right;  // of its line, as the output writes it
  // As staked (x and y then the design's): the staked point's differences from it.
  const StakedDifferences* staked = nullptr;
};

// The point of `row`, computed as `result` (`as_staked` where it was a staked point
// checked against its design); it refers to both.
ComputedPoint computed_point(const formats::CsvRow& row, const HeaderLayout& layout,
                             const RowResult& result, bool as_staked = false);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_COMPUTED_POINT_H
