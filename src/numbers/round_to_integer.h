// Rounding an extended value to an integer, for the digit writers of this folder only.
#ifndef OFFSET_SURVEY_NUMBERS_ROUND_TO_INTEGER_H
#define OFFSET_SURVEY_NUMBERS_ROUND_TO_INTEGER_H

#include <cstdint>

#include "geometry/extended.h"

namespace offset_survey {

// v rounded to the nearest integer, ties to even, by the x87 store itself (the run's
// rounding mode); rint and a cast would switch the mode to truncate and back.
inline std::uint64_t round_to_integer(Ext v) {
  long long n = 0;
  __asm__("fistpll %0" : "=m"(n) : "t"(v) : "st");
  return static_cast<std::uint64_t>(n);
}

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_NUMBERS_ROUND_TO_INTEGER_H
