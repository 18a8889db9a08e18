/*
 * Writes the header and the rows as CSV, both by walking the layout's output columns in the same
 * order, so that names and values line up. header() must come first, since it stores the layout
 * pointer that row() follows.
 */
#include "batch/row_writer.h"

#include "formats/csv/csv_fields.h"

namespace offset_survey::batch {

using formats::CsvRow;

bool CsvRowWriter::header(const HeaderLayout& layout) {
  layout_ = &layout;
  bool first = true;
  for (const auto& column : layout.output) {
    if (!first) out_.put(delimiter_);
    first = false;
    formats::put_csv_field(out_, output_name(layout, column), delimiter_);
  }
  out_.put('\n');
  return true;
}

bool CsvRowWriter::row(const CsvRow& row, const RowResult& result) {
  bool first = true;
  for (const auto& column : layout_->output) {
    if (!first) out_.put(delimiter_);
    first = false;
    if (column.computed) {
      out_.put(column_text(column.what, result, rules_).view());
    } else if (row.plain(column.input)) {
      // A plain field needs no quoting and is copied as it stands; the others go through
      // put_csv_field.
      out_.put(row[column.input]);
    } else {
      formats::put_csv_field(out_, row[column.input], delimiter_);
    }
  }
  out_.put('\n');
  return true;
}

}  // namespace offset_survey::batch
