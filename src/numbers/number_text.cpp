#include "numbers/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numbers/powers_of_ten.h"

namespace offset_survey {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Beyond this the decimal exponent is out of range whatever the digits; saturating here
// keeps any number of written exponent digits from overflowing the count.
constexpr std::int64_t kExponentCeiling = 1'000'000'000;
constexpr std::int64_t kInfinityExponent = 5120;

// 10^19 - 1 < 2^64: while the integer has at most 19 digits, times ten plus the digit is
// exact in the 64-bit significand, so an integer accumulator gives the same bits as the
// extended steps, which take over for longer digit strings.
constexpr int kExactDigits = 19;
// 10^27 is the largest power of ten that extended holds exactly (5^27 < 2^64 < 5^28).
constexpr std::int64_t kExactPowers = 27;

template <class Ops>
Ext scale(Ops& ops, Ext value, std::int64_t exponent) {
  const bool up = exponent > 0;
  const auto n = static_cast<std::size_t>(up ? exponent : -exponent);
  const auto apply = [&](Ext power) { value = up ? ops.mul(value, power) : ops.div(value, power); };
  if (n % 32 != 0) apply(kPowersOfTen[n % 32]);
  if ((n / 32) % 16 != 0) apply(kPowersOfTen32[(n / 32) % 16]);
  if (n / 512 != 0) apply(kPowersOfTen512[n / 512]);
  return value;
}

// The digits before and after the point, as one integer: `exact` while there are at most
// 19 of them (10^19 - 1 < 2^64), `integer` from the 19th on, each further step rounded to
// extended. Below 19 digits the reader takes `exact` into `integer` itself.
struct Significand {
  std::uint64_t exact = 0;
  Ext integer = 0;
  std::int64_t digit_count = 0;  // every digit, leading zeros too
  std::int64_t fraction_digits = 0;
  bool all_zero = true;
};

// [digits][.digits] from p on, p left after them; no digit at all is an integer of 0.
Significand read_significand(const char*& p, const char* end) {
  Significand s;
  const auto take_digit = [&](char c) {
    const int digit = c - '0';
    s.all_zero = s.all_zero && digit == 0;
    if (++s.digit_count <= kExactDigits) {
      s.exact = s.exact * 10 + static_cast<unsigned>(digit);
      if (s.digit_count == kExactDigits) s.integer = static_cast<Ext>(s.exact);
    } else {
      s.integer = s.integer * 10;  // each step rounded to extended
      s.integer = s.integer + digit;
    }
  };
  while (p != end && is_digit(*p)) take_digit(*p++);
  if (p != end && *p == '.') {
    ++p;
    for (; p != end && is_digit(*p); ++p, ++s.fraction_digits) take_digit(*p);
  }
  return s;
}

// [(E|e)[+|-]digits] from p on, p left after it; 0 where there is none. False for an E
// without digits.
bool read_exponent(const char*& p, const char* end, std::int64_t& written_exponent) {
  written_exponent = 0;
  if (p == end || (*p != 'E' && *p != 'e')) return true;
  ++p;
  const bool exponent_negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* const exponent_digits = p;
  for (; p != end && is_digit(*p); ++p) {
    written_exponent = std::min(written_exponent * 10 + (*p - '0'), kExponentCeiling);
  }
  if (p == exponent_digits) return false;
  if (exponent_negative) written_exponent = -written_exponent;
  return true;
}

}  // namespace

RealValue read_real_number(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();

  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  Significand s = read_significand(p, end);
  // Here rather than at the end of read_significand: g++ 12 then spends about ten
  // instructions a number fewer (callgrind, on bench/batch.sh's book).
  if (s.digit_count < kExactDigits) s.integer = static_cast<Ext>(s.exact);
  std::int64_t written_exponent = 0;
  if (!read_exponent(p, end, written_exponent) || p != end) return {};

  constexpr Ext kInfinity = std::numeric_limits<Ext>::infinity();
  const std::int64_t exponent = written_exponent - s.fraction_digits;
  if (s.all_zero) return {true, negative ? -0.0 : 0.0, std::nullopt};
  if (exponent >= kInfinityExponent)
    return {true, static_cast<double>(negative ? -kInfinity : kInfinity), std::nullopt};
  if (exponent <= -kInfinityExponent) return {true, negative ? -0.0 : 0.0, std::nullopt};

  if (s.digit_count <= kExactDigits && exponent >= -kExactPowers && exponent <= kExactPowers) {
    // The usual answer: an exact integer and one exact power; below 10^19 * 10^27 nothing
    // can overflow, so no flag needs a look.
    fp::Unchecked ops;
    const Ext value = scale(ops, s.integer, exponent);
    return {true, ops.store(negative ? -value : value), std::nullopt};
  }

  fp::Checked ops;
  const Ext value = scale(ops, s.integer, exponent);
  const double stored = ops.store(negative ? -value : value);
  return {true, stored, ops.trap()};
}

std::optional<std::int32_t> read_integer_number(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();

  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;

  const bool dollar_or_x = p != end && (*p == '$' || *p == 'x' || *p == 'X');
  const bool zero_x = end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (dollar_or_x || zero_x) {
    p += zero_x ? 2 : 1;
    if (p == end) return std::nullopt;
    std::uint32_t bits = 0;
    int significant = 0;
    for (; p != end; ++p) {
      const int digit = hex_digit_value(*p);
      if (digit < 0) return std::nullopt;
      if (significant > 0 || digit != 0) ++significant;
      if (significant > 8) return std::nullopt;
      bits = (bits << 4) | static_cast<std::uint32_t>(digit);
    }
    // Two's complement, and the minus sign negates that (so -$80000000 wraps to itself).
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  if (p == end) return std::nullopt;
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // |-2147483648|
  std::int64_t magnitude = 0;
  for (; p != end; ++p) {
    if (!is_digit(*p)) return std::nullopt;
    magnitude = std::min(magnitude * 10 + (*p - '0'), kLimit + 1);
  }
  if (magnitude > (negative ? kLimit : kLimit - 1)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace offset_survey
