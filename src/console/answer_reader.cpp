#include "console/answer_reader.h"

#include <cerrno>

namespace offset_survey {

namespace {

constexpr char kEndMark = 26;

constexpr bool is_blank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 32 && byte != 26;
}

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Judges a side answer byte by byte: leading blanks, "left" in any case, trailing blanks.
class LeftMatcher {
 public:
  void feed(char c) {
    if (state_ == kNo) return;
    if (state_ == kLeading && is_blank(c)) return;
    if (state_ == kLeading) state_ = 0;
    if (state_ >= 0 && state_ < 4) {
      state_ = ascii_lower(c) == "left"[state_] ? state_ + 1 : kNo;
    } else if (!is_blank(c)) {
      state_ = kNo;  // only blanks may follow "left"
    }
  }
  bool says_left() const { return state_ == 4; }

 private:
  static constexpr int kLeading = -1;
  static constexpr int kNo = -2;
  int state_ = kLeading;  // or how many letters of "left" have matched, 0..4
};

}  // namespace

bool AnswerReader::available() {
  if (position_ < end_) return true;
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

std::string_view AnswerReader::read_word(std::size_t max_length) {
  for (;; ++position_) {
    if (!available() || buffer_[position_] == kEndMark) return {};
    if (!is_blank(buffer_[position_])) break;
  }
  std::size_t length = 0;
  // The length test comes first: past the last byte taken, nothing more is read.
  while (length < max_length && available()) {
    const char c = buffer_[position_];
    if (c == kEndMark || is_blank(c)) break;
    word_[length++] = c;
    ++position_;
  }
  return {word_.data(), length};
}

Side AnswerReader::read_side() {
  LeftMatcher matcher;
  while (available()) {
    const char c = buffer_[position_];
    if (c == '\n') break;
    ++position_;
    if (c == kEndMark) break;
    // A CR is either part of the CR LF that ends the line or a lone CR left out of the
    // answer; neither is part of what was said.
    if (c != '\r') matcher.feed(c);
  }
  return matcher.says_left() ? Side::left : Side::right;
}

void AnswerReader::discard_line() {
  while (available()) {
    const char c = buffer_[position_];
    if (c == kEndMark) return;
    ++position_;
    if (c == '\n') return;
  }
}

}  // namespace offset_survey
