// The 80-bit extended format that every intermediate value of a run is carried in.
// On x86-64 `long double` is that format; the checks below stop the build anywhere else.
#ifndef OFFSET_SURVEY_GEOMETRY_EXTENDED_H
#define OFFSET_SURVEY_GEOMETRY_EXTENDED_H

#include <limits>

namespace offset_survey {

using Ext = long double;

static_assert(std::numeric_limits<Ext>::digits == 64, "Ext must have a 64-bit significand");
static_assert(std::numeric_limits<Ext>::max_exponent == 16384, "Ext must have a 15-bit exponent");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE binary64");

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_EXTENDED_H
