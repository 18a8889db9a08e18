// The conversion of a real answer worked out in software, step by step as the answer rules
// describe it: the digits built into one integer (times ten, plus the digit, each step
// rounded to a 64-bit significand), then scaled by powers of ten (each the exact power
// rounded once to 64 bits; each product or quotient rounded to 64 bits), then rounded to
// double. Every rounding is to nearest with ties to even, done here on integers, so the
// result owes nothing to the x87 unit or the compiler that the program relies on.
#ifndef OFFSET_SURVEY_FUZZ_EXTENDED_MODEL_H
#define OFFSET_SURVEY_FUZZ_EXTENDED_MODEL_H

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "exact.h"

namespace offset_survey::fuzz {

// q * 2^e. After a rounding q is below 2^64, and at least 2^63 once the value needed
// rounding; smaller integers are held exactly with e = 0.
struct Wide {
  std::uint64_t q = 0;
  int e = 0;
};

namespace detail {

inline int bit_length(Uint128 v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// v * 2^e rounded to 64 significant bits.
inline Wide round64(Uint128 v, int e) {
  const int excess = bit_length(v) - 64;
  if (excess <= 0) return {static_cast<std::uint64_t>(v), e};
  const Uint128 half = static_cast<Uint128>(1) << (excess - 1);
  const Uint128 rest = v & ((half << 1) - 1);
  Uint128 q = v >> excess;
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  e += excess;
  if (q >> 64 != 0) {  // the carry ran out of the top
    q >>= 1;
    ++e;
  }
  return {static_cast<std::uint64_t>(q), e};
}

inline Wide normalised(Wide w) {
  while (w.q != 0 && (w.q >> 63) == 0) {
    w.q <<= 1;
    --w.e;
  }
  return w;
}

inline Wide multiply(Wide a, Wide b) { return round64(static_cast<Uint128>(a.q) * b.q, a.e + b.e); }

// a / b rounded to 64 bits; b is not zero.
inline Wide divide(Wide a, Wide b) {
  a = normalised(a);
  b = normalised(b);
  if (a.q == 0) return {0, 0};
  // a.q * 2^64 / b.q lies in (2^63, 2^65): at least 64 bits, and the remainder decides the rest.
  const Uint128 numerator = static_cast<Uint128>(a.q) << 64;
  Uint128 q = numerator / b.q;
  const Uint128 rest = numerator % b.q;
  int e = a.e - b.e - 64;
  if (q >> 64 != 0) {
    const bool half = (q & 1) != 0;
    q >>= 1;
    ++e;
    if (half && (rest != 0 || (q & 1) != 0)) ++q;
  } else {
    const Uint128 twice = rest << 1;
    if (twice > b.q || (twice == b.q && (q & 1) != 0)) ++q;
  }
  if (q >> 64 != 0) {
    q >>= 1;
    ++e;
  }
  return {static_cast<std::uint64_t>(q), e};
}

// An integer w plus a digit 0..9, rounded to 64 bits.
inline Wide add_digit(Wide w, unsigned digit) {
  // From e = 5 on, half a unit of w (2^(e-1) >= 16) exceeds any digit: the sum rounds to w.
  if (w.e >= 5) return w;
  return round64((static_cast<Uint128>(w.q) << w.e) + digit, 0);
}

// The binary exponent of a non-zero value: 2^top <= value < 2^(top+1).
inline int top(Wide w) { return bit_length(w.q) - 1 + w.e; }

// 10^k rounded once to 64 bits.
inline Wide power(int k) {
  const Rounded r = round_ratio(power_of_ten(k), BigUint(1), 64);
  return {r.significand, r.exponent};
}

struct Powers {
  std::array<Wide, 32> ones{};          // 10^0 .. 10^31
  std::array<Wide, 16> thirty_twos{};   // 10^(32 j)
  std::array<Wide, 10> five_twelves{};  // 10^(512 j)
};

inline const Powers& powers() {
  static const Powers table = [] {
    Powers p;
    for (int k = 0; k < 32; ++k) p.ones[static_cast<std::size_t>(k)] = power(k);
    for (int j = 0; j < 16; ++j) p.thirty_twos[static_cast<std::size_t>(j)] = power(32 * j);
    for (int j = 0; j < 10; ++j) p.five_twelves[static_cast<std::size_t>(j)] = power(512 * j);
    return p;
  }();
  return table;
}

}  // namespace detail

struct ModelValue {
  bool overflow = false;  // beyond the extended range on the way, or beyond double when stored
  double value = 0;
};

// `digits` (at least one not '0') read as one integer, times 10^exponent, with
// -5120 < exponent < 5120.
inline ModelValue model_real_answer(std::string_view digits, int exponent, bool negative) {
  using namespace detail;
  constexpr int kExtendedTop = 16383;      // largest binary exponent of an extended value
  constexpr int kExtendedBottom = -16382;  // smallest of a normal one

  Wide value;
  for (const char c : digits)
    value = add_digit(multiply(value, Wide{10, 0}), static_cast<unsigned>(c - '0'));
  // Up to 64 digits stay far inside the extended range.

  const bool up = exponent > 0;
  const auto n = static_cast<std::size_t>(up ? exponent : -exponent);
  const Wide steps[] = {powers().ones[n % 32], powers().thirty_twos[(n / 32) % 16],
                        powers().five_twelves[n / 512]};
  const bool taken[] = {n % 32 != 0, (n / 32) % 16 != 0, n / 512 != 0};
  const double sign = negative ? -1.0 : 1.0;
  for (int i = 0; i < 3; ++i) {
    if (!taken[i]) continue;
    value = up ? multiply(value, steps[i]) : divide(value, steps[i]);
    if (top(value) > kExtendedTop) return {true, 0};
    // Below the normal extended range the value is ten thousand orders of magnitude under
    // the smallest double, and the later steps only divide further.
    if (top(value) < kExtendedBottom) return {false, sign * 0.0};
  }

  value = normalised(value);
  if (top(value) >= -1022) {
    const Rounded narrow = round_to_double_bits({value.q, value.e});
    if (52 + narrow.exponent >= 1024) return {true, 0};
    return {false, sign * std::ldexp(static_cast<double>(narrow.significand), narrow.exponent)};
  }
  // A subnormal double: the value rounded to a multiple of 2^-1074.
  const int shift = -1074 - value.e;           // > 11 here
  if (shift > 64) return {false, sign * 0.0};  // below 2^-1075: under half the smallest
  const Uint128 v = value.q;
  const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
  const Uint128 rest = v & ((half << 1) - 1);
  Uint128 q = v >> shift;
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return {false, sign * std::ldexp(static_cast<double>(q), -1074)};
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_EXTENDED_MODEL_H
