#include "batch/field_readers.h"

#include <cmath>

#include "io/ascii.h"
#include "numbers/number_text.h"

namespace offset_survey::batch {

namespace {

// The longest number the dialogue takes; longer text is an error, never cut.
constexpr std::size_t kMaxNumberBytes = 64;

// The dialogue reads a missing significand ("-", ".", "+.", ".e5") as 0; a field book
// writes "-" for "not measured", which must never become a point at chainage 0.
bool has_significand_digit(std::string_view number) {
  for (const char c : number) {
    if (c == 'e' || c == 'E') return false;
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

}  // namespace

std::optional<Reason> read_number(std::string_view text, double& value) {
  const std::string_view number = io::trim_blanks(text);
  if (number.empty()) return Reason::empty;
  if (number.size() > kMaxNumberBytes) return Reason::number_too_long;
  const RealValue read = read_real_number(number);
  if (!read.valid || !has_significand_digit(number)) return Reason::not_a_number;
  if (read.trap) return Reason::beyond_double_range;
  value = read.value;
  return std::nullopt;
}

std::optional<Reason> length_problem(double length) {
  if (length < 0) return Reason::length_negative;
  if (std::isinf(length)) return Reason::length_infinite;
  return std::nullopt;
}

std::optional<Side> read_side(std::string_view text) {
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
