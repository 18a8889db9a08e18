// The reader scans runs of bytes a block at a time. These cases pin the edges of that
// scanning: a stop byte at every place in and around a block, runs that cross the end of
// the input buffer, pieces that arrive in reads of any size, and that no read is made
// beyond the last byte an answer needs. Expected results come from a byte-by-byte model of
// the reading rules written here.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer_reader.h"

namespace offset_survey::answer_reader_scan_test {
namespace {

constexpr char kEndMark = 26;
constexpr std::size_t kBuffer = AnswerReader::kBufferSize;

bool is_blank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 32 && byte != 26;
}

// Hands over the input in the given pieces: each read gets the rest of the current piece,
// as much as fits. Then the end of the stream, or a read error. Counts the reads.
class PieceSource final : public io::ByteSource {
 public:
  PieceSource(std::vector<std::string> pieces, int final_error = 0)
      : pieces_(std::move(pieces)), final_error_(final_error) {}

  long read(std::span<char> into) override {
    ++reads_;
    while (piece_ < pieces_.size() && offset_ == pieces_[piece_].size()) {
      ++piece_;
      offset_ = 0;
    }
    if (piece_ == pieces_.size()) return final_error_ != 0 ? -final_error_ : 0;
    const std::string& piece = pieces_[piece_];
    const std::size_t count = std::min(into.size(), piece.size() - offset_);
    piece.copy(into.data(), count, offset_);
    offset_ += count;
    return static_cast<long>(count);
  }
  int reads() const { return reads_; }

 private:
  std::vector<std::string> pieces_;
  int final_error_;
  std::size_t piece_ = 0;
  std::size_t offset_ = 0;
  int reads_ = 0;
};

// The reading rules one byte at a time over the whole input, noting the furthest byte each
// step had to look at (the input's size standing for its end) and so how many reads of up
// to kBuffer bytes, over these pieces, the reader needs by then.
class Model {
 public:
  Model(const std::vector<std::string>& pieces, int final_error) : final_error_(final_error) {
    for (const std::string& piece : pieces) {
      for (std::size_t at = 0; at < piece.size(); at += kBuffer) {
        input_ += piece.substr(at, kBuffer);
        read_ends_.push_back(input_.size());
      }
    }
  }

  std::string read_word(std::size_t max_length) {
    while (look(position_) && is_blank(input_[position_])) ++position_;
    std::string word;
    while (word.size() < max_length && look(position_) && input_[position_] != kEndMark &&
           !is_blank(input_[position_])) {
      word += input_[position_++];
    }
    return word;
  }

  Side read_side() {
    std::string answer;
    while (look(position_) && input_[position_] != '\n') {
      const char c = input_[position_++];
      if (c == kEndMark) break;
      answer += c;
    }
    std::string said;  // without the CRs: a lone one is left out, the one before LF ends the line
    for (const char c : answer) {
      if (c != '\r') said += c;
    }
    std::size_t first = 0;
    std::size_t last = said.size();
    while (first < last && is_blank(said[first])) ++first;
    while (last > first && is_blank(said[last - 1])) --last;
    std::string lower = said.substr(first, last - first);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "left" ? Side::left : Side::right;
  }

  void discard_line() {
    while (look(position_) && input_[position_] != kEndMark) {
      if (input_[position_++] == '\n') return;
    }
  }

  // Reads made by now: enough to have received every byte looked at, plus the one that
  // found the end once the end was looked for.
  int reads() const {
    if (furthest_ < 0) return 0;
    const auto furthest = static_cast<std::size_t>(furthest_);
    int reads = 0;
    while (static_cast<std::size_t>(reads) < read_ends_.size() &&
           read_ends_[static_cast<std::size_t>(reads)] <= furthest) {
      ++reads;
    }
    return reads + 1;
  }

  // The read error that the end of the input brings, once, when a step first reaches it.
  IoError take_error() {
    const IoError error = error_;
    error_ = IoError();
    return error;
  }

 private:
  bool look(std::size_t at) {
    if (static_cast<long>(at) > furthest_) {
      furthest_ = static_cast<long>(at);
      if (at == input_.size() && final_error_ != 0) error_ = IoError::system(final_error_);
    }
    return at < input_.size();
  }

  std::string input_;
  std::vector<std::size_t> read_ends_;  // where each read of the reader ends in input_
  int final_error_;
  std::size_t position_ = 0;
  long furthest_ = -1;
  IoError error_;
};

enum class Step { real_word, integer_word, short_word, side, discard };

// The pieces with their bytes in decimal where not printable; a long piece by its size and
// its first bytes.
std::string describe(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    text += '[';
    if (piece.size() > 200) text += std::to_string(piece.size()) + " bytes: ";
    for (const char c : std::string_view(piece).substr(0, 200)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 33 && byte < 127) {
        text += c;
      } else {
        text += "\\" + std::to_string(byte);
      }
    }
    text += ']';
  }
  return text;
}

// Runs the same steps on the reader and on the model and compares every outcome: the words,
// the sides, the pending errors and the number of reads after each step.
void expect_same_as_model(const std::vector<std::string>& pieces, const std::vector<Step>& steps,
                          int final_error = 0) {
  SCOPED_TRACE(describe(pieces));
  PieceSource source(pieces, final_error);
  PendingIoError pending;
  AnswerReader reader(source, pending);
  Model model(pieces, final_error);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    switch (steps[i]) {
      case Step::real_word:
        ASSERT_EQ(reader.read_word(AnswerReader::kRealLength),
                  model.read_word(AnswerReader::kRealLength));
        break;
      case Step::integer_word:
        ASSERT_EQ(reader.read_word(AnswerReader::kIntegerLength),
                  model.read_word(AnswerReader::kIntegerLength));
        break;
      case Step::short_word: ASSERT_EQ(reader.read_word(3), model.read_word(3)); break;
      case Step::side: ASSERT_EQ(reader.read_side(), model.read_side()); break;
      case Step::discard:
        reader.discard_line();
        model.discard_line();
        break;
    }
    ASSERT_EQ(source.reads(), model.reads());
    ASSERT_EQ(pending.take(), model.take_error());
  }
}

// A dialogue's worth of steps: answers each followed by the discarding of their line.
std::vector<Step> dialogue_steps(int answers, Step answer) {
  std::vector<Step> steps;
  for (int i = 0; i < answers; ++i) {
    steps.push_back(answer);
    steps.push_back(Step::discard);
  }
  return steps;
}

TEST(AnswerReaderScan, StopByteAtEveryPlaceOfABlankRun) {
  // What ends a run of blanks for each kind of step, after 0 to 130 blanks of each kind
  // (so in every place of a block, and after whole blocks), in one read or split at every
  // other place.
  const std::string blanks[] = {std::string(1, ' '),
                                "\t",
                                std::string(1, '\0'),
                                "\x1f",
                                "\r",
                                "\n",
                                "\r\n",
                                " \x01\x0b\x0c\x19\x1b\x1c\x1d\x1e \t"};
  const std::string stops[] = {"7",    "!",   "\x1a", "\x7f", "\x80", "\xff",
                               "left", "x y", "",     "\n",   "\r\n", "\x1a\n"};
  const Step steps[] = {Step::real_word, Step::side, Step::discard, Step::short_word};
  for (const std::string& blank : blanks) {
    for (const std::string& stop : stops) {
      for (std::size_t count = 0; count <= 130; ++count) {
        std::string input;
        while (input.size() < count) input += blank;
        input.resize(count);
        input += stop;
        input += "9\n";
        for (const Step step : steps) {
          ASSERT_NO_FATAL_FAILURE(
              expect_same_as_model({input}, {step, Step::discard, Step::real_word, Step::discard}));
          if (count % 7 == 3) {
            ASSERT_NO_FATAL_FAILURE(
                expect_same_as_model({input.substr(0, count / 2), input.substr(count / 2)},
                                     {step, Step::discard, Step::real_word, Step::discard}));
          }
        }
      }
    }
  }
}

TEST(AnswerReaderScan, LineEndAtEveryPlaceOfALongLine) {
  // The rest of a line after a number, and a side answer, of 0 to 130 bytes of every kind
  // that is neither a line end nor an end mark, before LF, CR LF or byte 26.
  const char fillers[] = {'x', ' ', '\r', '\0', '\x19', '\x1b', '\x7f', '\x80', '\xff', '\t'};
  const std::string ends[] = {"\n", "\r\n", "\x1a", "\x1a\n", ""};
  for (const char filler : fillers) {
    for (const std::string& end : ends) {
      for (std::size_t count = 0; count <= 130; ++count) {
        const std::string rest = std::string(count, filler) + end + "5\n";
        ASSERT_NO_FATAL_FAILURE(
            expect_same_as_model({"1 " + rest}, dialogue_steps(2, Step::real_word)));
        ASSERT_NO_FATAL_FAILURE(
            expect_same_as_model({"left" + rest}, {Step::side, Step::discard, Step::real_word}));
        ASSERT_NO_FATAL_FAILURE(
            expect_same_as_model({"Left" + rest.substr(0, count / 3), rest.substr(count / 3)},
                                 {Step::side, Step::discard, Step::real_word}));
      }
    }
  }
}

TEST(AnswerReaderScan, RunsAcrossTheEndOfTheBuffer) {
  // Each input is one piece longer than the buffer, so the run that the step is scanning
  // crosses the end of the first read, near a block's edge or not.
  for (const std::size_t past : std::initializer_list<std::size_t>{0, 1, 16, 17, 64, 65, 1000}) {
    for (const std::size_t before : std::initializer_list<std::size_t>{1, 16, 17, 40}) {
      SCOPED_TRACE(std::to_string(before) + " before, " + std::to_string(past) + " past");
      const std::size_t run = kBuffer - before + past;
      // Blank lines before a number.
      std::string blank_lines;
      while (blank_lines.size() < run) blank_lines += " \t\r\n";
      blank_lines.resize(run);
      ASSERT_NO_FATAL_FAILURE(expect_same_as_model({blank_lines + "12.5\r\n3\r\n"},
                                                   dialogue_steps(3, Step::real_word)));
      // A long line after a number, ended by LF or by byte 26.
      for (const char* end : {"\r\n", "\x1a"}) {
        ASSERT_NO_FATAL_FAILURE(expect_same_as_model({"7 " + std::string(run, 'z') + end + "8\r\n"},
                                                     dialogue_steps(3, Step::integer_word)));
      }
      // A side answer padded with blanks, which still says left, or ends in a letter,
      // which does not.
      for (const char* end : {"\r\n", " x\r\n", "\x1a next\n", "\r"}) {
        ASSERT_NO_FATAL_FAILURE(
            expect_same_as_model({" LeFt" + std::string(run, ' ') + end + "4\n"},
                                 {Step::side, Step::discard, Step::real_word, Step::discard}));
      }
      // The first byte of the second read is the stop.
      ASSERT_NO_FATAL_FAILURE(
          expect_same_as_model({std::string(kBuffer, ' '), "\x1a" + std::string(5, ' ') + "1\n"},
                               dialogue_steps(2, Step::real_word)));
    }
  }
}

TEST(AnswerReaderScan, WordCapReachedAtTheEndOfARead) {
  // A word that fills its cap with the last byte of a read: the reader has what it needs
  // and must not ask for more (a terminal would wait).
  for (const std::size_t cap : {AnswerReader::kRealLength, AnswerReader::kIntegerLength}) {
    const std::string word(cap, '1');
    const Step step = cap == AnswerReader::kRealLength ? Step::real_word : Step::integer_word;
    ASSERT_NO_FATAL_FAILURE(expect_same_as_model({"  " + word, "5\n"}, {step}));
    ASSERT_NO_FATAL_FAILURE(expect_same_as_model({"  " + word, "5\n"}, {step, Step::discard}));
    ASSERT_NO_FATAL_FAILURE(
        expect_same_as_model({"\n\n" + word + "\n", "5\n"}, {step, Step::discard}));
    // The same when the word began in an earlier read.
    ASSERT_NO_FATAL_FAILURE(
        expect_same_as_model({" " + word.substr(0, 10), word.substr(10), "5\n"}, {step}));
  }
}

TEST(AnswerReaderScan, ReadErrorAtTheEndOfALongRun) {
  // A failed read ends the input for good; its error is pending once, after the step that
  // made the read.
  for (const std::size_t run :
       std::initializer_list<std::size_t>{0, 15, 16, 100, kBuffer - 1, kBuffer, kBuffer + 1}) {
    SCOPED_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(
        expect_same_as_model({std::string(run, ' ')}, dialogue_steps(2, Step::real_word), EIO));
    ASSERT_NO_FATAL_FAILURE(expect_same_as_model({"3 " + std::string(run, 'q')},
                                                 dialogue_steps(2, Step::real_word), EIO));
    ASSERT_NO_FATAL_FAILURE(expect_same_as_model({"left" + std::string(run, '\t')},
                                                 dialogue_steps(2, Step::side), EIO));
  }
}

TEST(AnswerReaderScan, RandomInputsMatchTheByteByByteRules) {
  // Bytes drawn around every edge the scanning tests (0, 9, 10, 13, 25, 26, 27, 32, 33,
  // 127, 128, 255) and the letters of "left", in runs and alone, in random pieces.
  const std::string alphabet =
      std::string("\0\t\n\r\x19\x1a\x1b \x21\x7f\x80\xff", 12) + "lefTLEFt19.-xX";
  std::mt19937 random(20261215);
  auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    const std::size_t runs = below(40);
    for (std::size_t r = 0; r < runs; ++r) {
      const char c = alphabet[below(alphabet.size())];
      const std::size_t length = below(4) == 0 ? below(80) + 1 : 1;
      if (below(3) == 0) {
        input += std::string(length, c);  // a run of one byte
      } else {
        input += std::string(below(6) == 0 ? "left" : "");
        for (std::size_t i = 0; i < length; ++i) input += alphabet[below(alphabet.size())];
      }
    }
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t size = below(3) == 0 ? input.size() - at : below(40) + 1;
      pieces.push_back(input.substr(at, size));
      at += pieces.back().size();
    }
    std::vector<Step> steps;
    const std::size_t count = below(16) + 1;
    for (std::size_t i = 0; i < count; ++i) steps.push_back(static_cast<Step>(below(5)));
    ASSERT_NO_FATAL_FAILURE(expect_same_as_model(pieces, steps, below(4) == 0 ? EIO : 0));
  }
}

}  // namespace
}  // namespace offset_survey::answer_reader_scan_test
