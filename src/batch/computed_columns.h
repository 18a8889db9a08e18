// The columns the program computes, each named once: its name in the output's header, the
// kind of GIS field that holds it, and its text and value from a row's result. The header
// layout, the CSV and the GIS table all take them from here, so that a new column (a height,
// say) is a line of the table, a case of its text and the computation that fills it.
//   RowResult result;                  // forward, --decimals 2
//   result.x = 1076;
//   column_text(Computed::x, result, TextRules::of(options)).view()   -> "1076.00"
//   computed_column(Computed::x).name                                 -> "x"
//   column_value(Computed::x, "1076.00")                              -> 1076
#ifndef OFFSET_SURVEY_BATCH_COMPUTED_COLUMNS_H
#define OFFSET_SURVEY_BATCH_COMPUTED_COLUMNS_H

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "batch/alignment_lookup.h"
#include "batch/options.h"
#include "batch/station_text.h"
#include "formats/gis/gis_writer.h"
#include "geometry/inverse_point.h"
#include "geometry/offset_point.h"
#include "numbers/result_format.h"

namespace offset_survey::batch {

enum class Computed {
  x,
  y,
  chainage,
  offset,
  side,
  region,
  height,
  dz,
  design_x,
  design_y,
  dx,
  dy,
  d_plan,
  d_chainage,
  d_offset,
  within,
};

// A staked point against its design: the measured point less the design point, in plan and
// along and across the alignment (ground distances; the offset's positive further out on
// the design's side), and whether it is within --stake-tolerance where one is given.
struct StakedDifferences {
  double dx = 0;
  double dy = 0;
  double d_plan = 0;
  double d_chainage = 0;
  double d_offset = 0;
  std::optional<bool> within;
};

// A row's computed values: x and y, and the chainage, offset and side; on a base line the
// base line it used, along an alignment the alignment and the distance to the point's foot,
// and where it has a design profile the design height at the point and the measured height
// less it (none where the point's station is beyond the profile, or no height was measured).
struct RowResult {
  double x = 0;
  double y = 0;
  InversePoint station;
  int region = 1;
  std::optional<double> height;
  std::optional<double> dz;
  // As staked: x and y are the design point's, and these the staked point's differences.
  StakedDifferences staked;
  BaseLine base;     // on a base line, with the measured length the row used
  Route route;       // along an alignment
  Ext distance = 0;  // along it, to the point's foot
};

struct ComputedColumn {
  Computed what;
  std::string_view name;
  formats::GisFieldKind kind;  // the chainage's where it is plain
};

// In the order of Computed.
inline constexpr std::array<ComputedColumn, 16> kComputedColumns = {{
    {Computed::x, "x", formats::GisFieldKind::real},
    {Computed::y, "y", formats::GisFieldKind::real},
    {Computed::chainage, "chainage", formats::GisFieldKind::real},
    {Computed::offset, "offset", formats::GisFieldKind::real},
    {Computed::side, "side", formats::GisFieldKind::text},
    {Computed::region, "region", formats::GisFieldKind::integer},
    {Computed::height, "height", formats::GisFieldKind::real},
    {Computed::dz, "dz", formats::GisFieldKind::real},
    {Computed::design_x, "design_x", formats::GisFieldKind::real},
    {Computed::design_y, "design_y", formats::GisFieldKind::real},
    {Computed::dx, "dx", formats::GisFieldKind::real},
    {Computed::dy, "dy", formats::GisFieldKind::real},
    {Computed::d_plan, "d_plan", formats::GisFieldKind::real},
    {Computed::d_chainage, "d_chainage", formats::GisFieldKind::real},
    {Computed::d_offset, "d_offset", formats::GisFieldKind::real},
    {Computed::within, "within", formats::GisFieldKind::text},
}};

constexpr const ComputedColumn& computed_column(Computed what) {
  return kComputedColumns[static_cast<std::size_t>(what)];
}

// The kind of field: a chainage written as a station (1+234.57) is text.
formats::GisFieldKind field_kind(Computed what, StationFormat station_format);

// How the computed numbers are written, from the options.
struct TextRules {
  int decimals = 2;
  bool shortest = false;
  StationFormat station_format = StationFormat::plain;
  bool signed_offset = false;  // an offset on the left is negative

  static TextRules of(const Options& options) {
    return {options.decimals, options.shortest, options.station_format, options.signed_offset};
  }
  ResultText number(double value) const {
    return shortest ? format_shortest(value) : format_fixed(value, decimals);
  }
};

// The column's text, as the CSV shows it. Every text fits ResultText's 64 bytes: a number's
// digits are at most 58 bytes with a station's plus and padding, a side or region fewer.
ResultText column_text(Computed what, const RowResult& result, const TextRules& rules);

// The column's value in a real or integer field: the number its `text` reads back to as the
// book's own numbers are read, so that the field holds what the CSV shows; 0 for text, and
// NaN (no value: a null field) for an empty text.
double column_value(Computed what, std::string_view text);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_COMPUTED_COLUMNS_H
