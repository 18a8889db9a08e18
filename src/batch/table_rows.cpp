// The pass's rows into a ResultTable instead of CSV: the same columns and the same texts, a
// computed number also as the value of its digits, so that a GIS file's field and the CSV's
// column read the same.
#include <algorithm>
#include <limits>
#include <string>

#include "batch/book_pass.h"
#include "batch/field_readers.h"
#include "batch/station_text.h"

namespace offset_survey::batch {

using formats::CsvRow;
using formats::GisFieldKind;

namespace {

// A column of the book that the program reads as a number: the chainage (plain, not a station
// in plus notation), the offset, the coordinates, the base line's points and its length.
bool read_as_number(const HeaderLayout& layout, std::size_t input, StationFormat station_format) {
  if (input == layout.chainage) return station_format == StationFormat::plain;
  if (input == layout.offset || input == layout.x || input == layout.y) return true;
  if (input == layout.length) return true;
  return std::find(layout.base_columns.begin(), layout.base_columns.end(), input) !=
         layout.base_columns.end();
}

GisFieldKind kind_of(const HeaderLayout& layout, const OutputColumn& column,
                     StationFormat station_format) {
  if (!column.computed) {
    return read_as_number(layout, column.input, station_format) ? GisFieldKind::real
                                                                : GisFieldKind::text;
  }
  switch (column.what) {
    case Computed::x:
    case Computed::y:
    case Computed::offset: return GisFieldKind::real;
    case Computed::chainage:
      return station_format == StationFormat::plain ? GisFieldKind::real : GisFieldKind::text;
    case Computed::side: return GisFieldKind::text;
    case Computed::region: return GisFieldKind::integer;
  }
  return GisFieldKind::text;
}

}  // namespace

bool BookPass::table_columns() {
  const auto& output = layout_->output;
  texts_.resize(output.size());
  values_.resize(output.size());
  numeric_input_.assign(output.size(), false);
  std::vector<std::string> names;
  std::vector<formats::GisField> fields;
  names.reserve(output.size());
  for (const OutputColumn& column : output) names.push_back(output_name(*layout_, column));
  for (std::size_t i = 0; i < output.size(); ++i) {
    fields.push_back({names[i], kind_of(*layout_, output[i], options_.station_format)});
    numeric_input_[i] = !output[i].computed && fields.back().kind == GisFieldKind::real;
  }
  return table_->columns(fields);
}

bool BookPass::table_row(const CsvRow& row, const RowResult& result, const ComputedPoint& point) {
  const auto& output = layout_->output;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const OutputColumn& column = output[i];
    formats::GisValue& value = values_[i];
    std::string& text = texts_[i];
    if (!column.computed) {
      value = {row[column.input], 0};
      // The value the row was computed with; none (an empty base column, the row's base
      // being --base's) where it has none.
      // (A chainage field is a number only where it is plain.)
      if (numeric_input_[i] && read_number(value.text, value.number)) {
        value.number = std::numeric_limits<double>::quiet_NaN();
      }
      continue;
    }
    switch (column.what) {
      case Computed::x: text = number_text(result.x).view(); break;
      case Computed::y: text = number_text(result.y).view(); break;
      case Computed::chainage:
        text = number_text(result.station.chainage).view();
        if (options_.station_format != StationFormat::plain) {
          text = station_text(text, options_.station_format);
        }
        break;
      case Computed::offset: text = number_text(written_offset(result.station)).view(); break;
      case Computed::side: text = result.station.side == Side::left ? "left" : "right"; break;
      case Computed::region: text = std::to_string(result.region); break;
    }
    value.text = text;
    value.number = 0;
    // The digits read back as the book reads its own: the field holds what the CSV shows.
    if (column.what == Computed::region) {
      value.number = result.region;
    } else if (column.what != Computed::side) {
      (void)read_number(text, value.number);
    }
  }
  return table_->row(values_, point);
}

}  // namespace offset_survey::batch
