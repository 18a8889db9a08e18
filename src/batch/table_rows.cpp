// The pass's rows into a ResultTable instead of CSV: the same columns and the same texts, a
// computed number also as the value of its digits, so that a GIS file's field and the CSV's
// column read the same.
#include <string>

#include "batch/book_pass.h"
#include "batch/field_readers.h"
#include "batch/station_text.h"

namespace offset_survey::batch {

using formats::CsvRow;
using formats::GisFieldKind;

namespace {

GisFieldKind kind_of(const OutputColumn& column, StationFormat station_format) {
  if (!column.computed) return GisFieldKind::text;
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
  std::vector<std::string> names;
  std::vector<formats::GisField> fields;
  names.reserve(output.size());
  for (const OutputColumn& column : output) names.push_back(output_name(*layout_, column));
  for (std::size_t i = 0; i < output.size(); ++i) {
    fields.push_back({names[i], kind_of(output[i], options_.station_format)});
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
