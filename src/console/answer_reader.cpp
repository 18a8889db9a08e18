#include "console/answer_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/ascii.h"
#include "io/byte_scan.h"

namespace offset_survey {

namespace {

using io::Byte;

constexpr Byte kEndMark = 26;

// The runs the reader passes over (blank lines, the rest of a line, a long side answer) can
// be any length, so they are scanned a block at a time. Each kind of run is named by the
// bytes that end it: `at` tells for one byte, `in` sets 0xFF in the lanes of a block that
// hold such a byte.

// A byte that is not a blank: above 32, or the end mark.
struct NotBlank {
  static bool at(Byte byte) { return byte > 32 || byte == kEndMark; }
  static __m128i in(__m128i block) {
    const __m128i above_32 = _mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(33)), block);
    return _mm_or_si128(above_32, _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndMark)));
  }
};

// The LF of a line end, or an end mark.
struct LineEndOrMark {
  static bool at(Byte byte) { return byte == '\n' || byte == kEndMark; }
  static __m128i in(__m128i block) {
    return _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                        _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndMark)));
  }
};

// What ends the blanks around a side answer: a non-blank byte, or the LF of a line end.
struct NotBlankOrLineEnd {
  static bool at(Byte byte) { return NotBlank::at(byte) || byte == '\n'; }
  static __m128i in(__m128i block) {
    return _mm_or_si128(NotBlank::in(block), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
  }
};

// The first byte in [from, to) that ends a run of kind Stop, or `to`. Kept out of line: the
// callers are on the reader's every path, the long scan on few.
template <class Stop>
[[gnu::noinline]] const Byte* scan(const Byte* from, const Byte* to) {
  return io::find_first(from, to, Stop{});
}

// The same, for any run. Most runs in a dialogue are empty or one byte long (the CR before
// an LF); they are found without the scan.
template <class Stop>
[[gnu::always_inline]] inline const Byte* find_end(const Byte* from, const Byte* to) {
  if (from == to || Stop::at(from[0])) return from;
  if (to - from == 1 || Stop::at(from[1])) return from + 1;
  return scan<Stop>(from + 2, to);
}

// A word ends at a blank or an end mark: at any byte up to 32.
constexpr bool ends_word(char c) { return static_cast<Byte>(c) <= 32; }

// Judges a side answer as it streams by: blanks, "left" in any case, blanks. Lone CRs are
// left out; a CR is a blank, so only between the letters does that need a rule of its own.
class LeftMatcher {
 public:
  // The next bytes of the answer, which holds no LF and no end mark.
  void feed(const Byte* from, const Byte* to) {
    while (from != to && state_ != kNo) {
      if (state_ == kLeading || state_ == 4) {
        // Blanks change nothing here: pass a run of them at once.
        from = find_end<NotBlank>(from, to);
        if (from == to) return;
        if (state_ == 4) {
          state_ = kNo;  // only blanks may follow "left"
          return;
        }
        state_ = 0;
      }
      const Byte c = *from++;
      if (c != '\r')
        state_ = io::ascii_lower(static_cast<char>(c)) == "left"[state_] ? state_ + 1 : kNo;
    }
  }
  bool says_left() const { return state_ == 4; }
  // Before the answer's first non-blank byte and after "left", blanks change nothing.
  bool passes_blanks() const { return state_ == kLeading || state_ == 4; }

 private:
  static constexpr int kLeading = -1;
  static constexpr int kNo = -2;
  int state_ = kLeading;  // or how many letters of "left" have matched, 0..4
};

}  // namespace

bool AnswerReader::refill() {
  if (ended_) return false;
  const long got = source_.read(buffer_);
  if (got > 0) {
    position_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
  }
  ended_ = true;
  if (got < 0) {
    const int error = static_cast<int>(-got);
    // A closed or write-only descriptor 0: standard input cannot be opened for reading.
    pending_.set(error == EBADF ? IoError::program(IoError::kStandardInputNotReadable)
                                : IoError::system(error));
  }
  return false;
}

template <class Stop>
bool AnswerReader::skip_to() {
  if (position_ != end_) {
    const auto* bytes = reinterpret_cast<const Byte*>(buffer_.data());
    position_ = static_cast<std::size_t>(find_end<Stop>(bytes + position_, bytes + end_) - bytes);
    if (position_ != end_) return true;
  }
  return skip_to_across_reads<Stop>();
}

template <class Stop>
[[gnu::noinline]] bool AnswerReader::skip_to_across_reads() {
  while (refill()) {
    const auto* bytes = reinterpret_cast<const Byte*>(buffer_.data());
    position_ = static_cast<std::size_t>(find_end<Stop>(bytes, bytes + end_) - bytes);
    if (position_ != end_) return true;
  }
  return false;
}

std::string_view AnswerReader::read_word(std::size_t max_length) {
  if (!skip_to<NotBlank>() || buffer_[position_] == kEndMark) return {};
  // The usual case: the whole word is already in the buffer, and is handed out from there.
  const std::size_t start = position_;
  const std::size_t last = std::min(end_, start + max_length);
  std::size_t after = start;
  while (after != last && !ends_word(buffer_[after])) ++after;
  position_ = after;
  const std::size_t length = after - start;
  if (after != end_ || length == max_length) return {buffer_.data() + start, length};
  return word_across_reads(start, max_length);
}

[[gnu::noinline]] std::string_view AnswerReader::word_across_reads(std::size_t start,
                                                                   std::size_t max_length) {
  // The length test comes first: past the last byte taken, nothing more is read.
  std::size_t length = end_ - start;
  std::memcpy(word_.data(), buffer_.data() + start, length);
  while (length < max_length && available() && !ends_word(buffer_[position_])) {
    word_[length++] = buffer_[position_++];
  }
  return {word_.data(), length};
}

Side AnswerReader::read_side() {
  LeftMatcher matcher;
  while (available()) {
    // The answer goes up to the line end's LF, which stays for discard_line, or up to an end
    // mark, which is removed; a CR before the LF is judged as a blank.
    const auto* bytes = reinterpret_cast<const Byte*>(buffer_.data());
    const Byte* from = bytes + position_;
    const Byte* const to = bytes + end_;
    if (matcher.passes_blanks()) {
      // A long answer is mostly blanks: pass them in the same scan that looks for its end.
      from = find_end<NotBlankOrLineEnd>(from, to);
      position_ = static_cast<std::size_t>(from - bytes);
      if (from == to) continue;
    }
    const Byte* const stop = find_end<LineEndOrMark>(from, to);
    matcher.feed(from, stop);
    position_ = static_cast<std::size_t>(stop - bytes);
    if (stop != to) {
      if (*stop == kEndMark) ++position_;
      break;
    }
  }
  return matcher.says_left() ? Side::left : Side::right;
}

void AnswerReader::discard_line() {
  if (skip_to<LineEndOrMark>() && buffer_[position_] == '\n') ++position_;
}

}  // namespace offset_survey
