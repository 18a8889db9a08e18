// Rows on base lines: each on its own (columns xa, ya, xb, yb and length) or on --base's,
// forward (chainage, offset, side to x, y) or inverse (x, y to chainage, offset, side).
#ifndef OFFSET_SURVEY_BATCH_BASE_LINE_ROWS_H
#define OFFSET_SURVEY_BATCH_BASE_LINE_ROWS_H

#include "batch/base_lookup.h"
#include "batch/messages.h"
#include "batch/options.h"
#include "batch/row_computer.h"
#include "batch/row_fields.h"
#include "geometry/offset_point.h"

namespace offset_survey::batch {

class BaseLineRows final : public RowComputer {
 public:
  BaseLineRows(RowFields& fields, const Options& options, Messages& messages);

  bool compute(const formats::CsvRow& row, RowResult& result) override;

 private:
  const PreparedBaseLine* base_line_of(const formats::CsvRow& row, BaseLine& base);
  bool read_base_line(const formats::CsvRow& row, BaseLine& base, bool& measured);
  bool read_length(const formats::CsvRow& row, bool own_coordinates, BaseLine& base,
                   bool& measured);
  bool compute_inverse(const formats::CsvRow& row, RowResult& result);
  bool compute_forward(const formats::CsvRow& row, const PreparedBaseLine& prepared,
                       RowResult& result);

  RowFields& fields_;
  const Options& options_;
  BaseLineLookup base_lines_;
  // A book without base line or length columns has --base's for every row: it is made
  // ready once, at the first row, where its length is checked.
  bool only_option_base_ = false;
  const PreparedBaseLine* option_base_ = nullptr;
  BaseLine option_base_line_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BASE_LINE_ROWS_H
