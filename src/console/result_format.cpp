#include "console/result_format.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "console/powers_of_ten.h"
#include "geometry/extended.h"

namespace offset_survey {

namespace {

constexpr std::size_t kFieldWidth = 5;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// The significant digits of a magnitude: `digits` reads as an integer whose first
// `integer_digits` digits are the integer part of the magnitude.
struct DecimalDigits {
  std::array<char, 19> digits{};
  std::size_t count = 0;   // 18, or 19 when v * 10^17 reached 10^18
  int integer_digits = 0;  // E + 1 for 18 digits, E + 2 for 19
  int exponent = 0;        // E: the magnitude is v * 10^E
};

Ext divide_by_power_of_ten(Ext v, int k) {
  v = v / kPowersOfTen[static_cast<std::size_t>(k % 32)];
  if (k >= 32) v = v / kPowersOfTen32[static_cast<std::size_t>(k / 32)];
  return v;
}

// Precondition: 0 <= magnitude < infinity.
DecimalDigits decimal_digits(double magnitude) {
  Ext v = magnitude;
  int exponent = 0;
  if (v >= 10) {
    for (;;) {
      // floor(e * log10(2)) with log10(2) ~ 19728 / 65536, so 10^k <= 2^e <= v.
      const int e = std::ilogb(v);
      const int k = e * 19728 / 65536;
      if (k == 0) break;
      v = divide_by_power_of_ten(v, k);
      exponent += k;
    }
  }
  assert(magnitude < 10 || (v >= 1 && v < 16));

  // v < 16, so N < 1.6e18 < 2^63; rint rounds to nearest, ties to even.
  const auto n = static_cast<std::uint64_t>(std::rint(v * kPowersOfTen[17]));
  DecimalDigits result;
  result.exponent = exponent;
  std::uint64_t rest = n;
  if (n >= kTenTo18) {
    result.count = 19;
    result.integer_digits = exponent + 2;
    rest = n - kTenTo18;
    result.digits[0] = '1';
  } else {
    result.count = 18;
    result.integer_digits = exponent + 1;
  }
  for (std::size_t i = result.count; i-- > result.count - 18;) {
    result.digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return result;
}

// Adds one in the last place of digits[0..count); true when the carry runs out of the front.
bool increment(char* digits, std::size_t count) {
  for (std::size_t i = count; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

class Writer {
 public:
  explicit Writer(ResultText& text) : text_(text) {}
  void put(char c) { text_.bytes[text_.size++] = c; }
  void put(std::string_view s) {
    for (char c : s) put(c);
  }

 private:
  ResultText& text_;
};

ResultText padded(std::string_view word) {
  ResultText text;
  Writer out(text);
  for (std::size_t i = word.size(); i < kFieldWidth; ++i) out.put(' ');
  out.put(word);
  return text;
}

// "-1.0E+0040": sign or space, d.d, E, exponent sign, four digits.
ResultText exponent_form(bool negative, const DecimalDigits& d) {
  std::array<char, 3> kept{};
  int exponent = d.exponent;
  if (d.count == 18) {
    // Rounded half up after the second digit.
    kept = {d.digits[0], d.digits[1], '0'};
    if (d.digits[2] >= '5' && increment(kept.data(), 2)) {
      kept = {'1', '0', '0'};
      ++exponent;
    }
  } else {
    // Rounded half up after the third digit; the first two are written. The 19-digit string
    // starts "1" and stays below "16", so no carry runs out of it.
    kept = {d.digits[0], d.digits[1], d.digits[2]};
    if (d.digits[3] >= '5') increment(kept.data(), 3);
    ++exponent;
  }

  ResultText text;
  Writer out(text);
  out.put(negative ? '-' : ' ');
  out.put(kept[0]);
  out.put('.');
  out.put(kept[1]);
  out.put('E');
  out.put(exponent < 0 ? '-' : '+');
  const int shown = exponent < 0 ? -exponent : exponent;
  out.put(static_cast<char>('0' + shown / 1000 % 10));
  out.put(static_cast<char>('0' + shown / 100 % 10));
  out.put(static_cast<char>('0' + shown / 10 % 10));
  out.put(static_cast<char>('0' + shown % 10));
  return text;
}

ResultText fixed_form(bool negative, const DecimalDigits& d) {
  // The integer part and two decimals, from the front of the digit string; a carry out of
  // the front adds a leading "1".
  std::array<char, 48> kept{};
  const auto wanted = static_cast<std::size_t>(d.integer_digits + 2);
  std::size_t integer_digits = static_cast<std::size_t>(d.integer_digits);
  std::size_t first = 1;  // kept[0] is room for that carry
  for (std::size_t i = 0; i < wanted; ++i) kept[first + i] = i < d.count ? d.digits[i] : '0';
  if (d.count > wanted && d.digits[wanted] >= '5' && increment(kept.data() + first, wanted)) {
    kept[0] = '1';
    first = 0;
    ++integer_digits;
  }

  ResultText text;
  Writer out(text);
  const std::size_t length = (negative ? 1 : 0) + integer_digits + 3;
  for (std::size_t i = length; i < kFieldWidth; ++i) out.put(' ');
  if (negative) out.put('-');
  out.put({kept.data() + first, integer_digits});
  out.put('.');
  out.put({kept.data() + first + integer_digits, 2});
  return text;
}

}  // namespace

ResultText format_result(double value) {
  if (std::isnan(value)) return padded("Nan");
  if (std::isinf(value)) return padded(value > 0 ? "+Inf" : "-Inf");

  // The sign bit alone decides the minus, so -0 and negatives that round to 0 show "-0.00".
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const DecimalDigits digits = decimal_digits(magnitude);
  if (magnitude >= 0x1p120) return exponent_form(negative, digits);
  return fixed_form(negative, digits);
}

}  // namespace offset_survey
