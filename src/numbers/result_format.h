// A computed coordinate as the dialogue writes it: fixed point with two decimals, right-
// aligned in five characters and never cut; from 2^120 up, a ten-character exponent form.
#ifndef OFFSET_SURVEY_NUMBERS_RESULT_FORMAT_H
#define OFFSET_SURVEY_NUMBERS_RESULT_FORMAT_H

#include <array>
#include <cstddef>
#include <string_view>

namespace offset_survey {

// Longest text: "-" and 37 integer digits (just below 2^120, after a carry), ".", 2 digits.
struct ResultText {
  std::array<char, 48> bytes{};
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};

// Total over all doubles.
//   0 -> " 0.00"   -0.004 -> "-0.00"   99.999 -> "100.00"   0.995 -> " 1.00"
//   1e20 -> "100000000000000000000.00"   -1e40 -> "-1.0E+0040"   NaN -> "  Nan"
// The magnitude's digits are computed in extended precision: scaled by powers of ten to
// 1 <= v < 16, v * 10^17 rounded to an 18- or 19-digit integer, then rounded half away from
// zero at the last written digit, looking at the first cut-off digit only.
ResultText format_result(double value);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_NUMBERS_RESULT_FORMAT_H
