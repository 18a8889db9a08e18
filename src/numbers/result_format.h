// A computed value as text. The dialogue's field (two decimals, right-aligned in five
// characters, never cut; from 2^120 up a ten-character exponent form), the same digits with
// any number of decimals and no padding, and the shortest text that reads back exactly.
#ifndef OFFSET_SURVEY_NUMBERS_RESULT_FORMAT_H
#define OFFSET_SURVEY_NUMBERS_RESULT_FORMAT_H

#include <array>
#include <cstddef>
#include <string_view>

namespace offset_survey {

// Longest text: "-", 38 integer digits (37 just below 2^120, one more after a carry), ".",
// 15 decimals: 55 bytes. The shortest texts need at most 24 ("-2.2250738585072014e-308").
struct ResultText {
  std::array<char, 64> bytes{};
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

// Domain: any double; 0 <= decimals <= 15 (asserted). The digits of `format_result`, cut
// after `decimals` decimals by the same rounding, without padding and without a point when
// `decimals` is 0. From 2^120 up the exponent form, whatever `decimals`, with no space in
// front of a positive value; infinities and NaN as the words "+Inf", "-Inf" and "Nan".
//   (1076, 2) -> "1076.00"   (0.995, 2) -> "1.00"   (-0.004, 2) -> "-0.00"   (2.5, 0) -> "3"
//   (1234.567, 1) -> "1234.6"   (0x1p120, 2) -> "1.3E+0036"   (-1e40, 0) -> "-1.0E+0040"
ResultText format_fixed(double value, int decimals);

// Domain: any double. The shortest text that read_real_number() reads back to the same
// double, sign of zero included: std::to_chars' shortest text where our reader takes it
// back, which is nearly always. Our reader rounds twice (to extended, then to double), so
// rarely the correctly rounded text reads back as a neighbour and needs other digits, and
// rarely a shorter text just beyond the boundary to a neighbour reads back as this value;
// those texts use to_chars' layout (fixed or exponent, whichever is shorter), writing a whole
// number with zeros after its significant digits. Texts are counted without trailing zeros
// in the significand: "1.2300e5" and "1.23e5" differ to our reader.
// Infinities read back from an exponent of 5120; NaN has no such text and is "Nan".
//   1076 -> "1076"   0.1 -> "0.1"   1e22 -> "1e+22"   -0.0 -> "-0"   -inf -> "-1e5120"
ResultText format_shortest(double value);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_NUMBERS_RESULT_FORMAT_H
