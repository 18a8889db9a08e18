// The fixed and exponent digits of a result: its magnitude scaled to an 18- or 19-digit
// integer in extended precision, then cut and rounded at the last written digit.
#include "numbers/result_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "geometry/extended.h"
#include "numbers/powers_of_ten.h"
#include "numbers/result_writer.h"
#include "numbers/round_to_integer.h"

namespace offset_survey {

namespace {

constexpr std::size_t kFieldWidth = 5;
constexpr int kMaxDecimals = 15;
// The longest fixed text: "-", 38 integer digits (37 below 2^120, and a carry), ".", decimals.
static_assert(1 + 38 + 1 + kMaxDecimals <= std::tuple_size_v<decltype(ResultText::bytes)>);
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// e such that 2^e <= v < 2^(e+1), for a normal positive extended v: its exponent field less
// the bias.
int binary_exponent(Ext v) {
  static_assert(sizeof(Ext) >= 10);
  unsigned char bytes[sizeof(Ext)];
  std::memcpy(bytes, &v, sizeof v);
  return ((bytes[9] & 0x7F) << 8 | bytes[8]) - 16383;
}

// The binary exponent of a positive finite double, from its bits: the same as
// binary_exponent of the widened value, without an 80-bit store read back in pieces.
int binary_exponent(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased != 0) return biased - 1023;
  return 63 - std::countl_zero(bits) - 1074;  // subnormal
}

// v / 10^k for 0 <= k < 512, rounded to extended at each of its one or two divisions.
Ext rounded_division_by_power_of_ten(Ext v, int k) {
  v = v / kPowersOfTen[static_cast<std::size_t>(k % 32)];
  if (k >= 32) v = v / kPowersOfTen32[static_cast<std::size_t>(k / 32)];
  return v;
}

// The magnitude as N * 10^(E + 1 - 18): v = magnitude / 10^E scaled into 1 <= v < 16 (or
// left alone below 10), then N = v * 10^17 rounded to an integer, ties to even. N has 18
// digits, or 19 when it reached 10^18 (v * 10^17 >= 10^18 needs v >= 10).
struct Scaled {
  std::uint64_t n = 0;
  int exponent = 0;  // E
};

// Precondition: 0 <= magnitude < infinity.
Scaled scaled(double magnitude) {
  Ext v = magnitude;
  int exponent = 0;
  if (v >= 10) {
    // floor(e * log10(2)) with log10(2) ~ 19728 / 65536, so 10^k <= 2^e <= v. k is 0 exactly
    // when e <= 3, that is when v < 16, which ends the scaling.
    int e = binary_exponent(magnitude);
    for (;;) {
      const int k = e * 19728 / 65536;
      if (k == 0) break;
      v = rounded_division_by_power_of_ten(v, k);
      exponent += k;
      if (v < 16) break;
      e = binary_exponent(v);
    }
  }
  assert(magnitude < 10 || (v >= 1 && v < 16));
  // v < 16, so N < 1.6e18 < 2^63.
  return {round_to_integer(v * kPowersOfTen[17]), exponent};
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

// The significant digits of a magnitude: `digits` reads as an integer whose first
// `integer_digits` digits are the integer part of the magnitude.
struct DecimalDigits {
  std::array<char, 19> digits{};
  std::size_t count = 0;   // 18, or 19 when v * 10^17 reached 10^18
  int integer_digits = 0;  // E + 1 for 18 digits, E + 2 for 19
  int exponent = 0;        // E: the magnitude is v * 10^E
};

DecimalDigits decimal_digits(const Scaled& s) {
  DecimalDigits result;
  result.exponent = s.exponent;
  if (s.n >= kTenTo18) {
    result.count = 19;
    result.integer_digits = s.exponent + 2;
    result.digits[0] = '1';
    write_18_digits(s.n - kTenTo18, result.digits.data() + 1);
  } else {
    result.count = 18;
    result.integer_digits = s.exponent + 1;
    write_18_digits(s.n, result.digits.data());
  }
  return result;
}

// n without its last k decimal digits, n / 10^k for k <= 18 rounded down: each case a
// division by a constant, which the compiler turns into a multiplication.
std::uint64_t without_last_digits(std::uint64_t n, std::size_t k) {
  constexpr auto power = [](int exponent) {
    std::uint64_t p = 1;
    for (int i = 0; i < exponent; ++i) p *= 10;
    return p;
  };
  switch (k) {
    case 0: return n;
    case 1: return n / power(1);
    case 2: return n / power(2);
    case 3: return n / power(3);
    case 4: return n / power(4);
    case 5: return n / power(5);
    case 6: return n / power(6);
    case 7: return n / power(7);
    case 8: return n / power(8);
    case 9: return n / power(9);
    case 10: return n / power(10);
    case 11: return n / power(11);
    case 12: return n / power(12);
    case 13: return n / power(13);
    case 14: return n / power(14);
    case 15: return n / power(15);
    case 16: return n / power(16);
    case 17: return n / power(17);
    default: assert(k == 18); return n / power(18);
  }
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

// `text` right-aligned in a field of `width` characters, never cut.
ResultText padded(std::string_view text, std::size_t width) {
  ResultText result;
  ResultWriter out(result);
  for (std::size_t i = text.size(); i < width; ++i) out.put(' ');
  out.put(text);
  return result;
}

// "-1.0E+0040", "1.3E+0036": the sign only when negative, d.d, E, exponent sign, four digits.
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
  ResultWriter out(text);
  if (negative) out.put('-');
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

// "-", the integer digits, and "." with `decimals` digits when there are any.
ResultText fixed_form(bool negative, const DecimalDigits& d, std::size_t decimals) {
  // The integer part and the decimals, from the front of the digit string; missing
  // positions are "0"; a carry out of the front adds a leading "1".
  std::array<char, 64> kept{};
  const std::size_t wanted = static_cast<std::size_t>(d.integer_digits) + decimals;
  std::size_t integer_digits = static_cast<std::size_t>(d.integer_digits);
  std::size_t first = 1;  // kept[0] is room for that carry
  assert(first + wanted <= kept.size());
  const std::size_t taken = std::min(wanted, d.count);
  std::memcpy(kept.data() + first, d.digits.data(), taken);
  std::memset(kept.data() + first + taken, '0', wanted - taken);
  if (d.count > wanted && d.digits[wanted] >= '5' && increment(kept.data() + first, wanted)) {
    kept[0] = '1';
    first = 0;
    ++integer_digits;
  }

  ResultText text;
  ResultWriter out(text);
  if (negative) out.put('-');
  out.put({kept.data() + first, integer_digits});
  if (decimals > 0) {
    out.put('.');
    out.put({kept.data() + first + integer_digits, decimals});
  }
  return text;
}

// The same text as fixed_form where every written digit comes from N itself (no "0" to fill
// in), in integer arithmetic: with W the digits written and C the digits of N, the kept
// digits are N / 10^(C - W), plus one when the next digit, N / 10^(C - W - 1) mod 10, is 5
// or more. A carry out of the front is just a larger integer.
bool short_fixed_form(bool negative, const Scaled& s, std::size_t decimals, ResultText& text) {
  const std::size_t count = s.n >= kTenTo18 ? 19 : 18;
  const std::size_t wanted = static_cast<std::size_t>(s.exponent) + count - 17 + decimals;
  if (wanted > count) return false;
  std::uint64_t kept = s.n;
  if (wanted < count) {
    const std::uint64_t next = without_last_digits(s.n, count - wanted - 1);
    kept = next / 10 + (next % 10 >= 5 ? 1 : 0);
  }
  // kept <= 10^19, which fits: 20 digits at most, written from the back two at a time, then
  // as many leading zeros as make one integer digit.
  std::array<char, 24> digits;
  std::size_t at = digits.size();
  while (kept >= 10) {
    at -= 2;
    std::memcpy(digits.data() + at, kDigitPairs.data() + 2 * (kept % 100), 2);
    kept /= 100;
  }
  if (kept != 0 || at == digits.size()) digits[--at] = static_cast<char>('0' + kept);
  while (digits.size() - at < decimals + 1) digits[--at] = '0';

  ResultWriter out(text);
  if (negative) out.put('-');
  const std::size_t written = digits.size() - at;
  const std::size_t integer_digits = written - decimals;
  out.put({digits.data() + at, integer_digits});
  if (decimals > 0) {
    out.put('.');
    out.put({digits.data() + at + integer_digits, decimals});
  }
  return true;
}

// The one place a value becomes digits; the dialogue's field only pads what this writes.
// Writes into `text`, which the callers return as it is: the common case builds the text
// where it ends up, with no copy read back over bytes just written. True for the exponent
// form.
bool unpadded_into(double value, std::size_t decimals, ResultText& text) {
  if (std::isnan(value)) return text = copied_text("Nan"), false;
  if (std::isinf(value)) return text = copied_text(value > 0 ? "+Inf" : "-Inf"), false;

  // The sign bit alone decides the minus, so -0 and negatives that round to 0 show "-0.00".
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const Scaled s = scaled(magnitude);
  if (magnitude >= 0x1p120) return text = exponent_form(negative, decimal_digits(s)), true;
  if (short_fixed_form(negative, s, decimals, text)) return false;
  text = fixed_form(negative, decimal_digits(s), decimals);
  return false;
}

struct Unpadded {
  ResultText text;
  bool exponent_form = false;
};

Unpadded unpadded(double value, std::size_t decimals) {
  Unpadded result;
  result.exponent_form = unpadded_into(value, decimals, result.text);
  return result;
}

}  // namespace

ResultText format_result(double value) {
  // The exponent form is ten characters with a space standing for the plus sign.
  const Unpadded text = unpadded(value, 2);
  return padded(text.text.view(), text.exponent_form ? 10 : kFieldWidth);
}

ResultText format_fixed(double value, int decimals) {
  assert(decimals >= 0 && decimals <= kMaxDecimals);
  ResultText text;
  unpadded_into(value, static_cast<std::size_t>(decimals), text);
  return text;
}

}  // namespace offset_survey
