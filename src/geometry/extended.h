// The 80-bit extended format that every intermediate value of a run is carried in.
// On x86-64 `long double` is that format; the checks below stop the build anywhere else.
#ifndef OFFSET_SURVEY_GEOMETRY_EXTENDED_H
#define OFFSET_SURVEY_GEOMETRY_EXTENDED_H

#include <algorithm>
#include <limits>

namespace offset_survey {

using Ext = long double;

static_assert(std::numeric_limits<Ext>::digits == 64, "Ext must have a 64-bit significand");
static_assert(std::numeric_limits<Ext>::max_exponent == 16384, "Ext must have a 15-bit exponent");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE binary64");

// std::clamp(value, low, high), written with branches: compilers make std::clamp two x87
// conditional moves, which put some ten cycles on the path of every value that goes through,
// while the bounds, which these branches test, are hardly ever met. (A NaN goes through.)
inline Ext clamped(Ext value, Ext low, Ext high) {
  if (!(value >= low && value <= high)) [[unlikely]] {
    return std::clamp(value, low, high);  // a NaN, too: it is given back
  }
  return value;
}

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_EXTENDED_H
