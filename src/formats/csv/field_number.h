// A CSV field read as a real number, by the rules every field of the field-book program
// follows, a book's and an alignment polyline's alike: the dialogue's grammar and
// conversion (numbers/number_text.h), so that the same text gives the same double; blanks
// (space, tab) around it are allowed, and at most 64 bytes between them. Unlike the
// dialogue, a significand needs a digit: a book writes "-" for "not measured", which must
// never become 0.
#ifndef OFFSET_SURVEY_FORMATS_CSV_FIELD_NUMBER_H
#define OFFSET_SURVEY_FORMATS_CSV_FIELD_NUMBER_H

#include <cstddef>
#include <optional>
#include <string_view>

namespace offset_survey::formats {

// The longest number read, blanks around it aside; longer text is an error, never cut.
inline constexpr std::size_t kMaxNumberBytes = 64;

enum class FieldNumberProblem {
  empty,                // nothing but blanks
  too_long,             // more than kMaxNumberBytes
  not_a_number,         // not of the grammar, or no digit before the exponent
  beyond_double_range,  // overflows on the way to a double
};

// Nothing, with `value` set, or what is wrong. A decimal exponent of 5120 or more gives an
// infinity without a problem, as the dialogue reads it: a caller that needs a finite value
// checks.
//   " 12.5 " -> 12.5   "-" -> not_a_number   "1e309" -> beyond_double_range   "1e5120" -> +inf
std::optional<FieldNumberProblem> read_field_number(std::string_view text, double& value);

// What is wrong, as a message says it of a file's field. too_long -> "longer than 64 bytes"
std::string_view problem_text(FieldNumberProblem problem);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_CSV_FIELD_NUMBER_H
