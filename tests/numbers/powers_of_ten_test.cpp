// Every power of ten in the tables is the exact power rounded once to nearest, ties to
// even, checked against the power computed exactly with big integers.
#include "numbers/powers_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace offset_survey::powers_of_ten_test {
namespace {

// A non-negative integer in base 2^32, least significant word first.
class BigInteger {
 public:
  explicit BigInteger(std::uint32_t value) : words_{value} {}

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& word : words_) {
      const std::uint64_t product = std::uint64_t{word} * factor + carry;
      word = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
  }

  int bit_length() const {
    const std::uint32_t top = words_.back();
    return static_cast<int>(32 * (words_.size() - 1)) + (32 - __builtin_clz(top));
  }

  bool bit(int index) const {
    if (index < 0) return false;
    return (words_[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u;
  }

  bool any_bit_below(int index) const {
    for (int i = 0; i < index; ++i) {
      if (bit(i)) return true;
    }
    return false;
  }

 private:
  std::vector<std::uint32_t> words_;
};

// The value rounded to a 64-bit significand, ties to even: significand and exponent such
// that the rounded value is significand * 2^exponent with 2^63 <= significand < 2^64.
struct Rounded {
  std::uint64_t significand;
  int exponent;
};

Rounded round_to_64_bits(const BigInteger& n) {
  const int length = n.bit_length();
  const int low = length - 64;  // the lowest kept bit
  std::uint64_t significand = 0;
  for (int i = length - 1; i >= low && i >= 0; --i)
    significand = (significand << 1) | (n.bit(i) ? 1 : 0);
  if (low <= 0) return {significand << -low, low};
  const bool half = n.bit(low - 1);
  const bool above_half = n.any_bit_below(low - 1);
  if (half && (above_half || (significand & 1))) {
    if (++significand == 0) return {std::uint64_t{1} << 63, low + 1};
  }
  return {significand, low};
}

Rounded decompose(Ext value) {
  int exponent = 0;
  const Ext fraction = std::frexp(value, &exponent);  // 0.5 <= fraction < 1
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
}

TEST(PowersOfTen, AreTheExactPowersRoundedOnce) {
  BigInteger power(1);
  for (int k = 0; k <= 512 * 9; ++k) {
    const Ext* entry = nullptr;
    if (k < 32)
      entry = &kPowersOfTen[static_cast<std::size_t>(k)];
    else if (k % 32 == 0 && k / 32 < 16)
      entry = &kPowersOfTen32[static_cast<std::size_t>(k / 32)];
    if (k % 512 == 0) {
      const Ext& big = kPowersOfTen512[static_cast<std::size_t>(k / 512)];
      if (entry != nullptr) {
        EXPECT_EQ(*entry, big) << k;
      }
      entry = &big;
    }
    if (entry != nullptr) {
      SCOPED_TRACE(k);
      const Rounded expected = round_to_64_bits(power);
      const Rounded actual = decompose(*entry);
      EXPECT_EQ(actual.significand, expected.significand);
      EXPECT_EQ(actual.exponent, expected.exponent);
    }
    power.multiply(10);
  }
}

}  // namespace
}  // namespace offset_survey::powers_of_ten_test
