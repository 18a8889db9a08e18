// Reads answers from standard input by the console's rules. Its terms:
//   blank     any byte 0..32 except 26 (NUL, TAB, LF, CR, space and the other controls)
//   line end  LF, or CR directly followed by LF; a lone CR ends nothing
//   end mark  a byte 26 (Ctrl-Z), or the end of the stream, which then stays for good
// Memory is bounded whatever arrives: a word is at most 64 bytes, a side answer is judged
// as it streams by, and everything else is skipped without being kept.
#ifndef OFFSET_SURVEY_CONSOLE_ANSWER_READER_H
#define OFFSET_SURVEY_CONSOLE_ANSWER_READER_H

#include <array>
#include <cstddef>
#include <string_view>

#include "console/io_error.h"
#include "geometry/offset_point.h"
#include "io/standard_streams.h"

namespace offset_survey {

class AnswerReader {
 public:
  static constexpr std::size_t kRealLength = 64;
  static constexpr std::size_t kIntegerLength = 32;
  // How many bytes one read asks for. A terminal still delivers one line per read.
  static constexpr std::size_t kBufferSize = std::size_t{128} * 1024;

  AnswerReader(io::ByteSource& source, PendingIoError& pending)
      : source_(source), pending_(pending) {}
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  // Skips blanks across any number of lines, then takes the run of non-blank bytes up to
  // the next blank or end mark, at most `max_length` of them. Empty when an end mark comes
  // first; the mark stays. The byte after the word is not consumed. The view is valid until
  // the next call on the reader.
  //   "  \n 12.5 7\n" with max 64 -> "12.5", leaving " 7\n"
  std::string_view read_word(std::size_t max_length);

  // The side answer: the rest of the line up to its line end, which stays for
  // discard_line. It selects left when, with lone CRs left out and blanks trimmed from both
  // ends, it is "left" in any case. A byte 26 that ends it is removed; the end of the
  // stream stays.
  //   "  Left \r\n" -> left   "lef\rt\n" -> left   "le ft\n" -> right   "\n" -> right
  Side read_side();

  // Consumes every byte up to and including the next line end; stops in front of an end mark.
  void discard_line();

  // Bytes received but not yet consumed (for the seekable-input rewind at the end).
  std::size_t unconsumed() const { return end_ - position_; }

 private:
  // True when a byte is available at position_; false at the end of the stream or after a
  // failed read (whose error is then pending), for good.
  bool available() { return position_ < end_ || refill(); }
  // Reads more once every byte received has been consumed.
  bool refill();
  // Moves past the bytes before the next one of kind Stop, reading as needed; false when
  // the input ends (or fails) first. The run usually ends among the bytes received, so
  // reading more is kept out of that path.
  template <class Stop>
  bool skip_to();
  template <class Stop>
  bool skip_to_across_reads();
  // A word that runs from `start` to the end of the buffer and may go on in the next read.
  std::string_view word_across_reads(std::size_t start, std::size_t max_length);

  io::ByteSource& source_;
  PendingIoError& pending_;
  // Left uninitialised: only bytes a read has placed are ever looked at, and clearing
  // 128 KiB would cost a short run more than all of its reading.
  alignas(64) std::array<char, kBufferSize> buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  std::array<char, kRealLength> word_{};
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_CONSOLE_ANSWER_READER_H
