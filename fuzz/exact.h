// Exact arithmetic for the fuzz checks: unsigned integers of any size, and the rounding of
// an exact ratio to a binary significand. Slow and simple on purpose: it shares nothing with
// the extended-precision code it checks, so a value it computes is an independent answer.
#ifndef OFFSET_SURVEY_FUZZ_EXACT_H
#define OFFSET_SURVEY_FUZZ_EXACT_H

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace offset_survey::fuzz {

// GCC and clang both have it; the keyword keeps -Wpedantic quiet about that.
__extension__ typedef unsigned __int128 Uint128;

class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t value) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  bool is_zero() const { return limbs_.empty(); }

  int bit_length() const {
    if (limbs_.empty()) return 0;
    int top = 0;
    for (std::uint32_t v = limbs_.back(); v != 0; v >>= 1) ++top;
    return static_cast<int>(limbs_.size() - 1) * 32 + top;
  }

  bool bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
  }

  // The low 64 bits.
  std::uint64_t low64() const {
    std::uint64_t v = 0;
    if (!limbs_.empty()) v = limbs_[0];
    if (limbs_.size() > 1) v |= std::uint64_t{limbs_[1]} << 32;
    return v;
  }

  BigUint& mul_small(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }

  BigUint& add_small(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    return *this;
  }

  BigUint& shift_left(int bits) {
    assert(bits >= 0);
    if (limbs_.empty() || bits == 0) return *this;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0u);
    return *this;
  }

  // Precondition: *this >= other.
  BigUint& subtract(const BigUint& other) {
    assert(compare(*this, other) >= 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    trim();
    return *this;
  }

  friend BigUint product(const BigUint& a, const BigUint& b) {
    BigUint result;
    if (a.is_zero() || b.is_zero()) return result;
    result.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0u);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        const std::uint64_t t =
            std::uint64_t{a.limbs_[i]} * b.limbs_[j] + result.limbs_[i + j] + carry;
        result.limbs_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      result.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    result.trim();
    return result;
  }

  friend int compare(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first
};

inline BigUint shifted(BigUint value, int bits) { return value.shift_left(bits); }

// 10^k, computed once per k by repeated multiplication and kept.
inline const BigUint& power_of_ten(int k) {
  static std::vector<BigUint> powers{BigUint(1)};
  assert(k >= 0);
  while (static_cast<int>(powers.size()) <= k)
    powers.push_back(BigUint(powers.back()).mul_small(10));
  return powers[static_cast<std::size_t>(k)];
}

// floor(numerator / denominator) and the remainder, for a quotient below 2^127.
struct Division {
  Uint128 quotient = 0;
  BigUint remainder;
};

inline Division divide(const BigUint& numerator, const BigUint& denominator) {
  assert(!denominator.is_zero());
  Division result;
  result.remainder = numerator;
  const int top = std::max(0, numerator.bit_length() - denominator.bit_length());
  assert(top < 127);
  for (int i = top; i >= 0; --i) {
    const BigUint part = shifted(denominator, i);
    if (compare(result.remainder, part) >= 0) {
      result.remainder.subtract(part);
      result.quotient |= static_cast<Uint128>(1) << i;
    }
  }
  return result;
}

// numerator / denominator (both non-zero) rounded to nearest, ties to even, to `bits`
// significant bits: significand * 2^exponent with 2^(bits-1) <= significand < 2^bits.
struct Rounded {
  std::uint64_t significand = 0;
  int exponent = 0;
};

inline Rounded round_ratio(const BigUint& numerator, const BigUint& denominator, int bits) {
  assert(bits >= 1 && bits <= 64);
  // With s = bits - (len(num) - len(den)), num * 2^s / den lies in [2^(bits-1), 2^(bits+1)).
  int shift = bits - (numerator.bit_length() - denominator.bit_length());
  for (;;) {
    const BigUint scaled_num = shift > 0 ? shifted(numerator, shift) : numerator;
    const BigUint scaled_den = shift < 0 ? shifted(denominator, -shift) : denominator;
    const Division d = divide(scaled_num, scaled_den);
    if (d.quotient >> bits != 0) {
      --shift;
      continue;
    }
    assert(d.quotient >> (bits - 1) == 1);
    auto q = static_cast<std::uint64_t>(d.quotient);
    const int half = compare(shifted(d.remainder, 1), scaled_den);
    if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;
    if (bits < 64 ? q >> bits != 0 : q == 0) {  // the carry ran out of the top
      q = std::uint64_t{1} << (bits - 1);
      --shift;
    }
    return {q, -shift};
  }
}

// A 64-bit significand rounded to nearest, ties to even, to the 53 bits of a double in its
// normal range.
inline Rounded round_to_double_bits(Rounded wide) {
  std::uint64_t q = wide.significand >> 11;
  const std::uint64_t rest = wide.significand & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (q & 1) != 0)) ++q;
  int exponent = wide.exponent + 11;
  if (q >> 53 != 0) {
    q >>= 1;
    ++exponent;
  }
  return {q, exponent};
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_EXACT_H
