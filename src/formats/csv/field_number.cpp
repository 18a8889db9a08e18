/*
 * Trims a field's blanks, bounds its length before the dialogue's reader sees it, then sorts the
 * result into a problem or a double; `value` is written only once every check has passed.
 */
#include "formats/csv/field_number.h"

#include "io/ascii.h"
#include "numbers/number_text.h"

namespace offset_survey::formats {

namespace {

// The dialogue reads a missing significand ("-", ".", "+.", ".e5") as 0.
bool has_significand_digit(std::string_view number) {
  for (const char c : number) {
    // Digits of the exponent don't count: ".e5" stops here at 'e' with none seen, "-.5" gets as
    // far as the 5.
    if (c == 'e' || c == 'E') return false;
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

}  // namespace

std::optional<FieldNumberProblem> read_field_number(std::string_view text, double& value) {
  const std::string_view number = io::trim_blanks(text);
  if (number.empty()) return FieldNumberProblem::empty;
  if (number.size() > kMaxNumberBytes) return FieldNumberProblem::too_long;
  const RealValue read = read_real_number(number);
  if (!read.valid || !has_significand_digit(number)) return FieldNumberProblem::not_a_number;
  if (read.trap) return FieldNumberProblem::beyond_double_range;
  value = read.value;
  return std::nullopt;
}

std::string_view problem_text(FieldNumberProblem problem) {
  switch (problem) {
    case FieldNumberProblem::empty: return "empty";
    case FieldNumberProblem::too_long: return "longer than 64 bytes";
    case FieldNumberProblem::not_a_number: return "not a number";
    case FieldNumberProblem::beyond_double_range: return "beyond the double range";
  }
  // Reached only by a value that is none of the enumerators.
  return "not a number";
}

}  // namespace offset_survey::formats
