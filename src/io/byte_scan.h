// Finding where a run of bytes ends, sixteen bytes at a time with SSE2, which every x86-64
// processor has. Both readers pass over runs of any length this way: the dialogue over
// blanks and the rest of a line, the CSV splitter over a field.
//
// A run is named by the class of bytes that ends it, a type with
//   bool at(unsigned char byte) const   whether `byte` ends the run
//   __m128i in(__m128i block) const     0xFF in the lanes of `block` that hold such a byte
#ifndef OFFSET_SURVEY_IO_BYTE_SCAN_H
#define OFFSET_SURVEY_IO_BYTE_SCAN_H

#include <emmintrin.h>

#include <bit>

namespace offset_survey::io {

using Byte = unsigned char;

inline __m128i load_block(const Byte* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The first byte in [from, to) that `stop` names, or `to`. Only bytes inside the range are
// read. Most runs of both readers end within their first block, which is looked at alone;
// past it, four blocks are tested at a time.
template <class Stop>
[[gnu::always_inline]] inline const Byte* find_first(const Byte* from, const Byte* to,
                                                     const Stop& stop) {
  const auto first_in = [](int lanes) { return std::countr_zero(static_cast<unsigned>(lanes)); };
  const Byte* at = from;
  if (to - at >= 16) {
    if (const int lanes = _mm_movemask_epi8(stop.in(load_block(at))); lanes != 0) {
      return at + first_in(lanes);
    }
    at += 16;
  }
  while (to - at >= 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(stop.in(load_block(at)), stop.in(load_block(at + 16))),
                     _mm_or_si128(stop.in(load_block(at + 32)), stop.in(load_block(at + 48))));
    if (_mm_movemask_epi8(any) != 0) break;
    at += 64;
  }
  for (; to - at >= 16; at += 16) {
    if (const int lanes = _mm_movemask_epi8(stop.in(load_block(at))); lanes != 0) {
      return at + first_in(lanes);
    }
  }
  while (at != to && !stop.at(*at)) ++at;
  return at;
}

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_BYTE_SCAN_H
