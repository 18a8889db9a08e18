// The text of a number answer to its value. Pure functions over the answer's bytes (the run
// of non-blank bytes the reader took, never empty); they never throw or allocate.
#ifndef OFFSET_SURVEY_NUMBERS_NUMBER_TEXT_H
#define OFFSET_SURVEY_NUMBERS_NUMBER_TEXT_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "geometry/fp_env.h"

namespace offset_survey {

struct RealValue {
  bool valid = false;  // false: not of the form [+|-][digits][.digits][(E|e)[+|-]digits]
  double value = 0;
  std::optional<fp::TrapSite> trap;  // overflow: beyond the double range
};

// The digits before and after the point form one integer m, built digit by digit in
// extended precision; the decimal exponent d is the written exponent minus the number of
// digits after the point. m is scaled by |d| (multiplying for d > 0, dividing for d < 0)
// by 10^(|d| mod 32), then 10^(32*((|d| div 32) mod 16)), then 10^(512*(|d| div 512)),
// each step rounded to extended; then the sign; then rounded to double.
// All-zero digits give zero with the answer's sign whatever the exponent; otherwise
// d >= 5120 gives infinity and d <= -5120 zero, both with the answer's sign.
//   "5." -> 5   ".5" -> 0.5   "." -> 0   "E5" -> 0   "1e309" -> overflow   "1,5" -> invalid
RealValue read_real_number(std::string_view text);

// [+|-] then decimal digits in -2147483648..2147483647, or a hexadecimal number after "$",
// "x", "X", "0x" or "0X" with at most eight significant digits, read as two's complement
// and negated by a leading minus.
//   "0x10" -> 16   "-$10" -> -16   "$FFFFFFFF" -> -1   "2147483648" -> invalid   "12.5" -> invalid
std::optional<std::int32_t> read_integer_number(std::string_view text);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_NUMBERS_NUMBER_TEXT_H
