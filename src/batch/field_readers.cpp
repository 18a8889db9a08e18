/*
 * Reads numbers and sides from text and checks lengths. An empty optional means success from
 * read_number and length_problem, but failure from read_side.
 */
#include "batch/field_readers.h"

#include <cmath>

#include "formats/csv/field_number.h"
#include "io/ascii.h"

namespace offset_survey::batch {

std::optional<Reason> read_number(std::string_view text, double& value) {
  const auto problem = formats::read_field_number(text, value);
  if (!problem) return std::nullopt;
  // Each problem maps to one Reason; the return after the switch covers a value outside the enum.
  switch (*problem) {
    case formats::FieldNumberProblem::empty: return Reason::empty;
    case formats::FieldNumberProblem::too_long: return Reason::number_too_long;
    case formats::FieldNumberProblem::not_a_number: return Reason::not_a_number;
    case formats::FieldNumberProblem::beyond_double_range: return Reason::beyond_double_range;
  }
  return Reason::not_a_number;
}

std::optional<Reason> length_problem(double length) {
  // Tested first, so minus infinity is reported as negative, not infinite.
  if (length < 0) return Reason::length_negative;
  if (std::isinf(length)) return Reason::length_infinite;
  return std::nullopt;
}

std::optional<Side> read_side(std::string_view text) {
  // " L " becomes "L" and reads as left.
  const std::string_view word = io::trim_blanks(text);
  if (io::equals_ignoring_case(word, "left") || io::equals_ignoring_case(word, "l")) {
    return Side::left;
  }
  if (io::equals_ignoring_case(word, "right") || io::equals_ignoring_case(word, "r")) {
    return Side::right;
  }
  return std::nullopt;
}

}  // namespace offset_survey::batch
