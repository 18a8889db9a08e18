// Reading answers from the byte stream: blanks, line ends, end marks, caps, side answers,
// read failures, and never asking the system for more than the answer needs.
#include "console/answer_reader.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/memory_streams.h"

namespace offset_survey::answer_reader_test {
namespace {

using testing::PieceSource;
using namespace std::string_literals;

struct Reader {
  explicit Reader(std::vector<std::string> pieces, int error = 0)
      : source(std::move(pieces), error) {}
  PieceSource source;
  PendingIoError pending;
  AnswerReader in{source, pending};
};

// A real answer as the dialogue reads it: the word, then the rest of its line discarded.
std::string answer(AnswerReader& in, std::size_t cap = AnswerReader::kRealLength) {
  std::string word(in.read_word(cap));
  in.discard_line();
  return word;
}

TEST(AnswerReader, TakesTheFirstWordOfEachLine) {
  struct Case {
    std::string input;
    std::vector<std::string> answers;  // then only empty answers
  };
  const Case cases[] = {
      {"1\n2\n3\n", {"1", "2", "3"}},
      {"1 2\n3\n", {"1", "3"}},   // the second number on a line is discarded
      {"\n\n  \t \n5\n", {"5"}},  // empty and blank lines answer nothing
      {"1\r\n2\r\n", {"1", "2"}},
      {"1\r2\n3\n", {"1", "3"}},                     // CR is a blank; a lone CR ends no line
      {"\0\0\x01\x1f 7\n"s, {"7"}},                  // every control byte is a blank
      {"\x7f\n\xc8\xb2 x\n", {"\x7f", "\xc8\xb2"}},  // DEL and bytes above 127 are not
      {"12.5e3,x\tyy\n", {"12.5e3,x"}},
      {"5", {"5"}},  // no line end before the end of the stream
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    Reader r({c.input});
    for (const std::string& expected : c.answers) EXPECT_EQ(answer(r.in), expected);
    EXPECT_EQ(answer(r.in), "");
    EXPECT_FALSE(r.pending.take().failed());
  }
}

TEST(AnswerReader, CapsAWordAndLeavesTheRestToTheDiscarding) {
  const std::string long_word = "1" + std::string(69, '0');
  Reader r({long_word + "\n" + std::string(40, '7') + " 8\n9\n"});
  EXPECT_EQ(answer(r.in), long_word.substr(0, 64));
  EXPECT_EQ(answer(r.in, AnswerReader::kIntegerLength), std::string(32, '7'));
  EXPECT_EQ(answer(r.in), "9");
}

TEST(AnswerReader, AsksForNoMoreThanTheAnswerNeeds) {
  // A terminal delivers one line per read, and the next read would wait for the user.
  Reader line({"5\n", "6\n"});
  EXPECT_EQ(answer(line.in), "5");
  EXPECT_EQ(line.source.reads, 1);

  // Past the 64th byte nothing more is read to see whether the word goes on.
  Reader capped({std::string(64, '4'), "\n"});
  EXPECT_EQ(capped.in.read_word(AnswerReader::kRealLength).size(), 64u);
  EXPECT_EQ(capped.source.reads, 1);

  Reader side({"left\n", "6\n"});
  EXPECT_EQ(side.in.read_side(), Side::left);
  side.in.discard_line();
  EXPECT_EQ(side.source.reads, 1);
}

TEST(AnswerReader, AWordMayArriveInPieces) {
  Reader r({"  1", "2", "34", " \n", "\n5\n"});
  EXPECT_EQ(answer(r.in), "1234");
  EXPECT_EQ(answer(r.in), "5");
}

TEST(AnswerReader, EndOfStreamAnswersZeroForGoodWithoutReadingAgain) {
  Reader r({"7\n"});
  EXPECT_EQ(answer(r.in), "7");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answer(r.in), "");
    EXPECT_EQ(r.in.read_side(), Side::right);
  }
  EXPECT_EQ(r.source.reads, 2);  // the line, then the end once
  EXPECT_FALSE(r.pending.take().failed());
}

TEST(AnswerReader, ByteTwentySixStaysUntilASideAnswerRemovesIt) {
  Reader r({"\x1a\n5\n"});
  EXPECT_EQ(answer(r.in), "");  // the mark answers 0 and stays
  EXPECT_EQ(answer(r.in), "");
  EXPECT_EQ(r.in.read_side(), Side::right);  // it ends the side answer, which removes it
  r.in.discard_line();                       // reading goes on after it: "\n"
  EXPECT_EQ(answer(r.in), "5");
}

TEST(AnswerReader, ByteTwentySixEndsAWordAndStopsTheDiscarding) {
  Reader r(
      {"5\x1a"
       "6\n7\n"});
  EXPECT_EQ(answer(r.in), "5");
  EXPECT_EQ(answer(r.in), "");
}

// Whether the mark came in the same read as the answer or in the next one, the same
// bytes give the same answers.
TEST(AnswerReader, ByteTwentySixAfterASideAnswerWhereverTheReadsSplit) {
  const std::vector<std::vector<std::string>> splits = {
      {"left\x1a"
       "5\n6\n"},
      {"left",
       "\x1a"
       "5\n6\n"},
      {"left\x1a", "5\n6\n"},
  };
  for (const auto& pieces : splits) {
    SCOPED_TRACE(::testing::PrintToString(pieces));
    Reader r(pieces);
    EXPECT_EQ(r.in.read_side(), Side::left);
    r.in.discard_line();  // discards "5\n", the rest of the line after the mark
    EXPECT_EQ(answer(r.in), "6");
  }
}

TEST(AnswerReader, SideAnswerSaysLeftInAnyCaseWithBlanksAround) {
  struct Case {
    std::string input;
    Side side;
  };
  const Case cases[] = {
      {"left\n", Side::left},
      {"Left\n", Side::left},
      {"LEFT\n", Side::left},
      {"lEfT\r\n", Side::left},
      {" left\n", Side::left},
      {"left \n", Side::left},
      {"\t left \t\r\n", Side::left},
      {"\0left\0\n"s, Side::left},
      {"le\rft\n", Side::left},  // a lone CR is left out of the answer
      {"l\re\rf\rt\r\r\n", Side::left},
      {"left", Side::left},  // ended by the end of the stream
      {"left\x1a", Side::left},
      {"lefty\n", Side::right},
      {"le ft\n", Side::right},
      {"lef\n", Side::right},
      {"left left\n", Side::right},
      {"left\x7f\n", Side::right},
      {"\xcc"
       "left\n",
       Side::right},
      {"right\n", Side::right},
      {"\n", Side::right},
      {"", Side::right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    const bool line_ended = !c.input.empty() && c.input.back() == '\n';
    Reader r(line_ended ? std::vector<std::string>{c.input, "9\n"}
                        : std::vector<std::string>{c.input});
    EXPECT_EQ(r.in.read_side(), c.side);
    r.in.discard_line();
    EXPECT_EQ(answer(r.in), line_ended ? "9" : "");
  }
}

TEST(AnswerReader, SideAnswerOfAnyLengthIsJudgedAsItStreams) {
  Reader noise({std::string(3 << 20, 'x') + "\n5\n"});
  EXPECT_EQ(noise.in.read_side(), Side::right);
  noise.in.discard_line();
  EXPECT_EQ(answer(noise.in), "5");

  Reader padded({std::string(1 << 20, ' ') + "LeFt" + std::string(1 << 20, '\t') + "\n"});
  EXPECT_EQ(padded.in.read_side(), Side::left);
}

TEST(AnswerReader, AFailedReadEndsTheAnswerAndIsPending) {
  Reader r({"12"}, EIO);
  EXPECT_EQ(r.in.read_word(AnswerReader::kRealLength), "12");
  EXPECT_EQ(r.pending.take(), IoError::system(EIO));
  EXPECT_EQ(answer(r.in), "");
  EXPECT_EQ(r.source.reads, 2);  // the failure is not retried

  // A descriptor that cannot be read at all: standard input cannot be opened for reading.
  Reader closed({}, EBADF);
  EXPECT_EQ(answer(closed.in), "");
  EXPECT_EQ(closed.pending.take(), IoError::program(IoError::kStandardInputNotReadable));
}

}  // namespace
}  // namespace offset_survey::answer_reader_test
