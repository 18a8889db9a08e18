// A row's fields read as the header lays them out, each fault said as
// "FILE:LINE: COLUMN: what: 'field'". Every reader returns false where it said one.
//   RowFields fields(layout, options, messages);
//   double offset;
//   fields.read_field(row, layout.offset, offset);   // "12.5" -> true, offset 12.5
//   // "12,5" -> false, and "book.csv:7: offset: not a number: '12,5'"
#ifndef OFFSET_SURVEY_BATCH_ROW_FIELDS_H
#define OFFSET_SURVEY_BATCH_ROW_FIELDS_H

#include <cstddef>
#include <optional>
#include <string_view>

#include "batch/header_layout.h"
#include "batch/messages.h"
#include "batch/options.h"
#include "batch/reasons.h"
#include "formats/csv/csv_rows.h"
#include "geometry/inverse_point.h"

namespace offset_survey::batch {

class RowFields {
 public:
  RowFields(const HeaderLayout& layout, const Options& options, Messages& messages)
      : layout_(layout), options_(options), messages_(messages) {}

  const HeaderLayout& layout() const { return layout_; }

  // As many fields as the header has, none of them cut short.
  bool fit(const formats::CsvRow& row);
  bool read_field(const formats::CsvRow& row, std::size_t index, double& value);
  // A column a row may leave empty, or a book may lack (`index` kAbsent): nothing then.
  bool read_optional_field(const formats::CsvRow& row, std::size_t index,
                           std::optional<double>& value);
  // The chainage column, in --station-format.
  bool read_chainage(const formats::CsvRow& row, double& value);
  // The side of a point whose offset is read: from the side column, or under
  // --signed-offset from the offset's sign, the offset then being its magnitude.
  bool read_side_of(const formats::CsvRow& row, InversePoint& station);

  // Always false: the fault said.
  bool report(const formats::CsvRow& row, std::string_view subject, std::string_view what);
  bool report(const formats::CsvRow& row, std::string_view subject, Reason reason);
  bool report_field(const formats::CsvRow& row, std::size_t index, Reason reason);

 private:
  const HeaderLayout& layout_;
  const Options& options_;
  Messages& messages_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_ROW_FIELDS_H
