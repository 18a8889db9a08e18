#include "batch/table_rows.h"

#include <algorithm>
#include <limits>

#include "batch/field_readers.h"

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
  if (column.computed) return field_kind(column.what, station_format);
  return read_as_number(layout, column.input, station_format) ? GisFieldKind::real
                                                              : GisFieldKind::text;
}

}  // namespace

bool TableRowWriter::header(const HeaderLayout& layout) {
  layout_ = &layout;
  const auto& output = layout.output;
  texts_.resize(output.size());
  values_.resize(output.size());
  numeric_input_.assign(output.size(), false);
  std::vector<std::string> names;
  std::vector<formats::GisField> fields;
  names.reserve(output.size());
  for (const OutputColumn& column : output) names.push_back(output_name(layout, column));
  for (std::size_t i = 0; i < output.size(); ++i) {
    fields.push_back({names[i], kind_of(layout, output[i], rules_.station_format)});
    numeric_input_[i] = !output[i].computed && fields.back().kind == GisFieldKind::real;
  }
  // Forward each point has its design height; inverse, its measured one, where the book has
  // a column of them.
  heights_ = layout.heights && (!inverse_ || layout.z != kAbsent);
  return table_.columns(fields, heights_);
}

// The row's height as its text reads back: forward the design height as the height column
// writes it, inverse the book's own z; none where the row has none.
std::optional<double> TableRowWriter::height_of(const CsvRow& row, const RowResult& result) const {
  if (!heights_) return std::nullopt;
  double value = 0;
  if (inverse_) {
    if (read_number(row[layout_->z], value)) return std::nullopt;
    return value;
  }
  if (!result.height) return std::nullopt;
  return column_value(Computed::height, column_text(Computed::height, result, rules_).view());
}

bool TableRowWriter::row(const CsvRow& row, const RowResult& result) {
  const auto& output = layout_->output;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const OutputColumn& column = output[i];
    formats::GisValue& value = values_[i];
    if (!column.computed) {
      value = {row[column.input], 0};
      // The value the row was computed with; none (an empty base column, the row's base
      // being --base's) where it has none.
      if (numeric_input_[i] && read_number(value.text, value.number)) {
        value.number = std::numeric_limits<double>::quiet_NaN();
      }
      continue;
    }
    texts_[i] = column_text(column.what, result, rules_).view();
    value.text = texts_[i];
    value.number = column_value(column.what, value.text);
  }
  ComputedPoint point = computed_point(row, *layout_, result);
  point.z = height_of(row, result);
  return table_.row(values_, point);
}

}  // namespace offset_survey::batch
