#include "numbers/result_format.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/extended.h"
#include "numbers/powers_of_ten.h"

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

// e such that 2^e <= v < 2^(e+1), for a normal positive extended v: its exponent field less
// the bias.
int binary_exponent(Ext v) {
  static_assert(sizeof(Ext) >= 10);
  unsigned char bytes[sizeof(Ext)];
  std::memcpy(bytes, &v, sizeof v);
  return ((bytes[9] & 0x7F) << 8 | bytes[8]) - 16383;
}

Ext divide_by_power_of_ten(Ext v, int k) {
  v = v / kPowersOfTen[static_cast<std::size_t>(k % 32)];
  if (k >= 32) v = v / kPowersOfTen32[static_cast<std::size_t>(k / 32)];
  return v;
}

// "00", "01", ..., "99": digits are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// n < 10^18 as exactly 18 digits, leading zeros kept.
void write_18_digits(std::uint64_t n, char* out) {
  for (std::size_t i = 18; i > 0; i -= 2) {
    std::memcpy(out + i - 2, kDigitPairs.data() + 2 * (n % 100), 2);
    n /= 100;
  }
}

// Precondition: 0 <= magnitude < infinity.
DecimalDigits decimal_digits(double magnitude) {
  Ext v = magnitude;
  int exponent = 0;
  if (v >= 10) {
    for (;;) {
      // floor(e * log10(2)) with log10(2) ~ 19728 / 65536, so 10^k <= 2^e <= v.
      const int e = binary_exponent(v);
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
  if (n >= kTenTo18) {
    result.count = 19;
    result.integer_digits = exponent + 2;
    result.digits[0] = '1';
    write_18_digits(n - kTenTo18, result.digits.data() + 1);
  } else {
    result.count = 18;
    result.integer_digits = exponent + 1;
    write_18_digits(n, result.digits.data());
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
  const std::size_t wanted = static_cast<std::size_t>(d.integer_digits) + 2;
  std::size_t integer_digits = static_cast<std::size_t>(d.integer_digits);
  std::size_t first = 1;  // kept[0] is room for that carry
  const std::size_t taken = std::min(wanted, d.count);
  std::memcpy(kept.data() + first, d.digits.data(), taken);
  std::memset(kept.data() + first + taken, '0', wanted - taken);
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
