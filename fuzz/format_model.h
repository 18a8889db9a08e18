// The result format worked out in software, step by step as its rules describe it: the
// magnitude scaled by powers of ten to 1 <= v < 16 (each division rounded to a 64-bit
// significand), v * 10^17 rounded to 64 bits and then to an integer, the 18- or 19-digit
// string, and the layout with its single cut-off digit. The roundings are done on integers
// (extended_model.h), not by the x87 unit the program uses.
#ifndef OFFSET_SURVEY_FUZZ_FORMAT_MODEL_H
#define OFFSET_SURVEY_FUZZ_FORMAT_MODEL_H

#include <cmath>
#include <cstdint>
#include <string>

#include "extended_model.h"

namespace offset_survey::fuzz {

namespace detail {

// Adds one in the last place of digits [0, count); true when the carry runs out of the front.
inline bool increment(std::string& digits, std::size_t count) {
  for (std::size_t i = count; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

}  // namespace detail

// The text of a finite or non-finite double with `decimals` decimals (0..15), unpadded, as
// the fixed digits are written: "Nan", "+Inf", "-Inf", the exponent form from 2^120 up
// with no space for a plus sign, else the fixed form, with a point only before decimals.
inline std::string model_fixed_text(double x, int decimals) {
  using namespace detail;
  if (std::isnan(x)) return "Nan";
  if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";
  const bool negative = std::signbit(x);
  const double magnitude = std::fabs(x);

  // magnitude = m * 2^e exactly, m < 2^53.
  int binary_exponent = 0;
  const double fraction = std::frexp(magnitude, &binary_exponent);
  Wide v{static_cast<std::uint64_t>(std::ldexp(fraction, 53)), binary_exponent - 53};
  int exponent = 0;  // E
  if (magnitude >= 10) {
    for (;;) {
      const int e = top(v);
      const int k = e * 19728 / 65536;  // e >= 3 here, so this is the floor
      if (k == 0) break;
      v = divide(v, powers().ones[static_cast<std::size_t>(k % 32)]);
      if (k >= 32) v = divide(v, powers().thirty_twos[static_cast<std::size_t>(k / 32)]);
      exponent += k;
    }
  }

  // N = v * 10^17, rounded to 64 bits, then to an integer with ties to even.
  Wide scaled = v.q == 0 ? Wide{} : multiply(v, powers().ones[17]);
  std::uint64_t n = 0;
  if (scaled.e >= 0) {
    n = scaled.q << scaled.e;  // v < 16, so N < 1.6e18 < 2^64
  } else if (scaled.e > -128) {
    const int shift = -scaled.e;
    const Uint128 q = scaled.q;
    const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
    const Uint128 rest = q & ((half << 1) - 1);
    Uint128 whole = q >> shift;
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    n = static_cast<std::uint64_t>(whole);
  }

  constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000ULL;
  std::string digits;
  int integer_digits = 0;
  if (n >= kTenTo18) {
    digits = "1" + std::string(18, '0');
    integer_digits = exponent + 2;
    n -= kTenTo18;
  } else {
    digits = std::string(18, '0');
    integer_digits = exponent + 1;
  }
  for (std::size_t i = digits.size(); i-- > digits.size() - 18; n /= 10)
    digits[i] = static_cast<char>('0' + n % 10);

  if (magnitude >= 0x1p120) {
    std::string kept;
    int shown_exponent = exponent;
    if (digits.size() == 18) {
      kept = digits.substr(0, 2);
      if (digits[2] >= '5' && increment(kept, 2)) {
        kept = "10";
        ++shown_exponent;
      }
    } else {
      kept = digits.substr(0, 3);
      if (digits[3] >= '5') increment(kept, 3);
      ++shown_exponent;
    }
    std::string text = negative ? "-" : "";
    text += kept[0];
    text += '.';
    text += kept[1];
    text += 'E';
    text += shown_exponent < 0 ? '-' : '+';
    const std::string four = std::to_string(shown_exponent < 0 ? -shown_exponent : shown_exponent);
    text += std::string(4 - four.size(), '0') + four;
    return text;
  }

  const auto wanted = static_cast<std::size_t>(integer_digits + decimals);
  std::string kept = digits.substr(0, std::min(wanted, digits.size()));
  kept.resize(wanted, '0');
  std::size_t integer_length = static_cast<std::size_t>(integer_digits);
  if (digits.size() > wanted && digits[wanted] >= '5' && increment(kept, wanted)) {
    kept = "1" + kept;
    ++integer_length;
  }
  std::string text = (negative ? "-" : "") + kept.substr(0, integer_length);
  if (decimals > 0) text += "." + kept.substr(integer_length);
  return text;
}

// The dialogue's field: two decimals, right-aligned in five characters, or in ten for the
// exponent form, where the space stands for a plus sign.
inline std::string model_result_text(double x) {
  std::string text = model_fixed_text(x, 2);
  const std::size_t width = text.find('E') == std::string::npos ? 5 : 10;
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_FORMAT_MODEL_H
