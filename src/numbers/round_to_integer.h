// Rounding an extended value to an integer, for the digit writers of this folder only.
#ifndef OFFSET_SURVEY_NUMBERS_ROUND_TO_INTEGER_H
#define OFFSET_SURVEY_NUMBERS_ROUND_TO_INTEGER_H

#include <cassert>
#include <cmath>
#include <cstdint>

#include "geometry/extended.h"

namespace offset_survey {

// Precondition: 0 <= v < 2^63. v rounded to an integer in the run's rounding mode, to
// nearest with ties to even. Written once per result, so its cost counts: this library is
// built with -fno-math-errno (src/CMakeLists.txt), and then g++ and clang++ inline llrint as
// one x87 store (fistp), which rounds in that same mode. With errno they call libm instead,
// since llrint may have to set errno on a value out of range.
inline std::uint64_t round_to_integer(Ext v) {
  assert(v >= 0 && v < 0x1p63L);
  return static_cast<std::uint64_t>(std::llrint(v));
}

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_NUMBERS_ROUND_TO_INTEGER_H
