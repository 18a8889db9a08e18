// A base line by the bits of its values, for finding it again among many: two keys are equal
// when their base lines give the same arithmetic, bit for bit.
#ifndef OFFSET_SURVEY_GEOMETRY_BASE_LINE_KEY_H
#define OFFSET_SURVEY_GEOMETRY_BASE_LINE_KEY_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "geometry/offset_point.h"

namespace offset_survey {

struct BaseLineKey {
  std::array<std::uint64_t, 5> bits{};

  // A and B of `base` with `length` as its measured length: 0 where only A and B matter.
  BaseLineKey(const BaseLine& base, double length)
      : bits{std::bit_cast<std::uint64_t>(base.xA), std::bit_cast<std::uint64_t>(base.yA),
             std::bit_cast<std::uint64_t>(base.xB), std::bit_cast<std::uint64_t>(base.yB),
             std::bit_cast<std::uint64_t>(length)} {}
  bool operator==(const BaseLineKey& other) const = default;
};

// FNV-1a over the five words: cheap, and spreads keys that differ in a low bit.
struct BaseLineKeyHash {
  std::size_t operator()(const BaseLineKey& key) const {
    std::uint64_t hash = 1469598103934665603u;
    for (const std::uint64_t word : key.bits) hash = (hash ^ word) * 1099511628211u;
    return static_cast<std::size_t>(hash);
  }
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_BASE_LINE_KEY_H
