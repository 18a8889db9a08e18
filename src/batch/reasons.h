// Why a row, a field or a book cannot be computed: each reason once, with the words a
// message gives it, so that the code, the messages and the tests name the same list.
#ifndef OFFSET_SURVEY_BATCH_REASONS_H
#define OFFSET_SURVEY_BATCH_REASONS_H

#include <string_view>

#include "formats/csv/csv_rows.h"
#include "geometry/fp_env.h"

namespace offset_survey::batch {

enum class Reason {
  // A number's field or option value.
  empty,
  number_too_long,
  not_a_number,
  beyond_double_range,
  // The other fields of a row.
  not_a_side,
  offset_negative_with_side,
  not_a_plus_station,     // a chainage under --station-format plus
  not_a_plus100_station,  // a chainage under --station-format plus100
  field_too_long,
  length_zero,
  length_negative,
  length_infinite,
  length_with_scale_factor,
  // A row's base line and its arithmetic.
  same_points,
  no_base_line,
  invalid_operation,
  division_by_zero,
  overflow,
  // The CSV itself.
  malformed_quoting,
  ends_in_quoted_field,
  header_too_long,
  empty_book,
};

// The words of a message for `reason`, e.g. "not a number".
std::string_view message(Reason reason);

// The reason for what stopped a point's arithmetic.
Reason reason_of(fp::Trap trap);
// The reason for quoting the splitter cannot read.
Reason reason_of(formats::CsvProblem problem);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_REASONS_H
