// The block scan both readers use: for every length of run and every place of its end,
// within a buffer of exactly that length, so that AddressSanitizer sees any read past it.
#include "io/byte_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace offset_survey::io::byte_scan_test {
namespace {

struct Semicolon {
  bool at(Byte byte) const { return byte == ';'; }
  __m128i in(__m128i block) const { return _mm_cmpeq_epi8(block, _mm_set1_epi8(';')); }
};

TEST(FindFirst, FindsTheFirstStopInAnyRunAndReadsNothingPastIt) {
  for (std::size_t length = 0; length <= 200; ++length) {
    // Each place of a first stop, and none at all (place == length).
    for (std::size_t place = 0; place <= length; ++place) {
      const auto run = std::make_unique<Byte[]>(length);
      for (std::size_t i = 0; i < length; ++i)
        run[i] = static_cast<Byte>(i < place ? 'a' + i % 26 : ';');
      const Byte* found = find_first(run.get(), run.get() + length, Semicolon{});
      ASSERT_EQ(found - run.get(), static_cast<std::ptrdiff_t>(place))
          << "length " << length << ", place " << place;
    }
  }
}

}  // namespace
}  // namespace offset_survey::io::byte_scan_test
