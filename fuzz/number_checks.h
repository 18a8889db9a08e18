// Independent checks of a number answer's value. Each reads the text by the answer rules on
// its own and works out the value it must have, exactly, with big integers or the C
// library's integer parsing, never with the conversions it checks.
#ifndef OFFSET_SURVEY_FUZZ_NUMBER_CHECKS_H
#define OFFSET_SURVEY_FUZZ_NUMBER_CHECKS_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "exact.h"
#include "extended_model.h"
#include "numbers/number_text.h"

namespace offset_survey::fuzz {

namespace detail {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A positive double, or 2^1024 just past the largest one, as y * 2^e with y an integer.
struct BinaryValue {
  std::uint64_t y = 0;
  int e = 0;
};

inline BinaryValue binary_value(double positive) {
  int exponent = 0;
  const double fraction = std::frexp(positive, &exponent);  // in [0.5, 1)
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

// The sign of m * 10^d - y * 2^e, exactly: each side is brought to an integer by moving the
// negative powers across.
inline int compare_decimal_binary(const BigUint& m, int d, BinaryValue b) {
  BigUint lhs = d > 0 ? product(m, power_of_ten(d)) : m;
  BigUint rhs = d < 0 ? product(BigUint(b.y), power_of_ten(-d)) : BigUint(b.y);
  if (b.e > 0) rhs.shift_left(b.e);
  if (b.e < 0) lhs.shift_left(-b.e);
  return compare(lhs, rhs);
}

// A real answer's text read by the form rules: [+|-][digits][.digits][(E|e)[+|-]digits].
struct RealText {
  bool valid = false;
  bool negative = false;
  std::string digits;  // before and after the point, in order
  long long fraction_digits = 0;
  long long written_exponent = 0;  // held at +-10^9: anything past that is equally out of range
};

inline RealText parse_real_text(std::string_view text) {
  RealText r;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) r.negative = text[i++] == '-';
  while (i < text.size() && is_digit(text[i])) r.digits += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) {
      r.digits += text[i++];
      ++r.fraction_digits;
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    const std::size_t first = i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      r.written_exponent = std::min(r.written_exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    }
    if (i == first) return {};
    if (exponent_negative) r.written_exponent = -r.written_exponent;
  }
  if (i != text.size()) return {};
  r.valid = true;
  return r;
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace detail

// `got` is read_real_number(text).
//  - Validity follows the form rules.
//  - All-zero digits give zero with the answer's sign; a decimal exponent of 5120 or more
//    gives infinity, of -5120 or less zero, both with the sign.
//  - An integer below 2^64 with a decimal exponent of -27..27 is one exact scaling by an
//    exact power: the value is the exact quotient or product rounded to 64 bits, then to 53,
//    each to nearest with ties to even, bit for bit.
//  - Every value is the documented extended-precision arithmetic's, bit for bit, overflow
//    included, as worked out step by step in software (extended_model.h).
//  - And every value is at most one unit in the last place from the exact value: the
//    stored double is one of the two doubles around it, or the conversion reports overflow
//    and the exact value lies beyond the largest double.
inline void check_real_number(std::string_view text, const RealValue& got) {
  using detail::BinaryValue;
  const detail::RealText r = detail::parse_real_text(text);
  check(got.valid == r.valid, "real answer: validity follows the form", text);
  if (!r.valid) return;

  BigUint m;
  for (const char c : r.digits) m.mul_small(10).add_small(static_cast<std::uint32_t>(c - '0'));
  const long long d = r.written_exponent - r.fraction_digits;
  const double sign = r.negative ? -1.0 : 1.0;

  if (m.is_zero() || d <= -5120 || d >= 5120) {
    check(!got.trap, "real answer: zero or out of range needs no arithmetic", text);
    const double expected = m.is_zero() || d <= -5120 ? sign * 0.0 : sign * HUGE_VAL;
    check(detail::same_bits(got.value, expected), "real answer: zero, or infinity past 5119", text);
    return;
  }

  const int exponent = static_cast<int>(d);
  if (m.bit_length() <= 64 && exponent >= -27 && exponent <= 27) {
    const BigUint numerator = exponent > 0 ? product(m, power_of_ten(exponent)) : m;
    const BigUint denominator = exponent < 0 ? power_of_ten(-exponent) : BigUint(1);
    const Rounded wide = round_ratio(numerator, denominator, 64);
    const Rounded narrow = round_to_double_bits(wide);
    const double expected =
        sign * std::ldexp(static_cast<double>(narrow.significand), narrow.exponent);
    check(!got.trap, "real answer: one exact scaling cannot overflow", text);
    check(detail::same_bits(got.value, expected),
          "real answer: one exact scaling, rounded to extended then to double", text);
  }

  const ModelValue model = model_real_answer(r.digits, exponent, r.negative);
  check(got.trap.has_value() == model.overflow,
        "real answer: overflow exactly where the extended arithmetic overflows", text);
  check(model.overflow || detail::same_bits(got.value, model.value),
        "real answer: bit for bit the extended arithmetic", text);

  constexpr double kLargest = std::numeric_limits<double>::max();
  if (got.trap) {
    check(got.trap->trap == fp::Trap::overflow, "real answer: the only trap is overflow", text);
    check(detail::compare_decimal_binary(m, exponent, detail::binary_value(kLargest)) > 0,
          "real answer: overflow only beyond the largest double", text);
    return;
  }
  check(std::isfinite(got.value), "real answer: finite without a trap", text);
  check(std::signbit(got.value) == r.negative, "real answer: sign", text);
  const double magnitude = std::fabs(got.value);
  // Below: the next double towards zero (none for zero). Above: the next double up, or 2^1024.
  if (magnitude > 0) {
    const double below = std::nextafter(magnitude, 0.0);
    if (below > 0) {
      check(detail::compare_decimal_binary(m, exponent, detail::binary_value(below)) > 0,
            "real answer: within one unit in the last place (below)", text);
    }
  }
  const BinaryValue above = magnitude == kLargest
                                ? BinaryValue{1, 1024}
                                : detail::binary_value(std::nextafter(magnitude, HUGE_VAL));
  check(detail::compare_decimal_binary(m, exponent, above) < 0,
        "real answer: within one unit in the last place (above)", text);
}

// `got` is read_integer_number(text). The expected value comes from strtoll/strtoul on the
// digits alone, with the sign, the prefixes, the significant-digit count and the range
// applied here.
inline void check_integer_number(std::string_view text, std::optional<std::int32_t> got) {
  using detail::is_digit;
  using detail::is_hex_digit;
  std::optional<std::int32_t> expected;
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
  const std::string_view rest = text.substr(i);
  std::size_t prefix = 0;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) prefix = 1;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) prefix = 2;
  const std::string digits(rest.substr(prefix));
  if (prefix != 0) {
    const bool all_hex = !digits.empty() && std::all_of(digits.begin(), digits.end(), is_hex_digit);
    const std::size_t significant =
        digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
    if (all_hex && significant <= 8) {
      const auto bits = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
      expected = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
  } else {
    const bool all_decimal = !digits.empty() && std::all_of(digits.begin(), digits.end(), is_digit);
    if (all_decimal) {
      errno = 0;
      const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, 10);
      const unsigned long long limit = negative ? 2147483648ULL : 2147483647ULL;
      if (errno != ERANGE && magnitude <= limit) {
        expected = negative ? static_cast<std::int32_t>(-static_cast<long long>(magnitude))
                            : static_cast<std::int32_t>(magnitude);
      }
    }
  }
  check(got.has_value() == expected.has_value(), "integer answer: validity", text);
  if (got) check(*got == *expected, "integer answer: value", text);
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_NUMBER_CHECKS_H
