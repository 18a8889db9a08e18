// Whole runs of the real binary: the dialogue's bytes, the results and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/program_run.h"
#include "cli/transcript.h"

namespace offset_survey::testing::dialogue_test {
namespace {

using namespace std::string_literals;

// The first worked example, one answer per question: 0 to 5 the base line and the count,
// 6 to 8 point 1's chainage, offset and side. A = (1000, 2000), B = (1300, 2400), so the
// direction factors are 0.6 and 0.8.
const std::vector<std::string> kExample = {"1000", "2000", "1300", "2400", "500",
                                           "1",    "100",  "20",   "left"};
const std::string kExampleBase = "1000\n2000\n1300\n2400\n500\n";
// Chainage 100 and offset 20 to the left and to the right.
const PointResult kLeft = {"1076.00", "2068.00"};
const PointResult kRight = {"1044.00", "2092.00"};
// Chainage 100, offset 0: the foot of the perpendicular, on either side.
const PointResult kOnLine = {"1060.00", "2080.00"};
// Chainage 0, offset 0: A itself.
const PointResult kAtA = {"1000.00", "2000.00"};
const PointResult kZero = {" 0.00", " 0.00"};

// The answers as typed lines, LF after each, and the Enter for the closing pause.
std::string typed(const std::vector<std::string>& answers) {
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  return input + "\n";
}

// The first worked example with the line typed at `question` replaced by `line`.
std::string example_with(int question, const std::string& line) {
  std::vector<std::string> answers = kExample;
  answers[static_cast<std::size_t>(question)] = line;
  return typed(answers);
}

// A = (0, 0), B = (k, k), measured length 1 and one point on the right with offset 0:
// xP = yP = k × chainage exactly, so the result shows the value the chainage was read as.
std::string chainage_run(const std::string& k, const std::string& chainage) {
  return "0\n0\n" + k + "\n" + k + "\n1\n1\n" + chainage + "\n0\nright\n\n";
}

TEST(Dialogue, WorkedExamplesAsAScriptPipesThem) {
  struct Case {
    const char* input;
    PointResult result;
  };
  const Case cases[] = {
      {"1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n", {"1076.00", "2068.00"}},
      {"1000\n2000\n1300\n2400\n500\n1\n100\n20\nright\n\n", {"1044.00", "2092.00"}},
      {"1000\n2000\n1300\n2400\n499.9\n1\n100\n20\nleft\n\n", {"1076.02", "2068.01"}},
      {"1000\n2000\n1300\n2400\n499.9\n1\n100\n20\nright\n\n", {"1044.01", "2092.02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const ProgramRun run = run_program(c.input);
    EXPECT_EQ(run.out, transcript::whole({c.result}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Dialogue, RealAnswersReadAsTheirValues) {
  const std::string zeros63(63, '0');
  struct Case {
    std::string k;  // the scale that makes the value visible in two decimals
    std::string answer;
    std::string shown;
  };
  const Case cases[] = {
      {"1", "5.", " 5.00"},
      {"1", ".5", " 0.50"},
      {"1", "-.5", "-0.50"},
      {"1", "+5", " 5.00"},
      {"1", ".", " 0.00"},
      {"1", "E5", " 0.00"},  // no digits in front: zero, not 1e5
      {"1", "50e-1", " 5.00"},
      {"1", "0.5E+1", " 5.00"},
      {"1000", "1e-3", " 1.00"},
      {"1", "1e308", " 1.0E+0308"},
      {"1", "1.7976931348623157e308", " 1.8E+0308"},  // the largest double: no overflow
      {"1", "1e5120", " +Inf"},
      {"1", "-1e5120", " -Inf"},
      {"1", "0.1e5121", " +Inf"},      // the digit after the point takes one off: still 5120
      {"1", "1e4294967296", " +Inf"},  // 2^32: an exponent kept in 32 bits would read 1
      {"1", "-1e4294967296", " -Inf"},
      {"1", "1e18446744073709551617", " +Inf"},  // 2^64 + 1: kept in 64 bits it would read 10
      {"1", "0e5120", " 0.00"},                  // all-zero digits stay zero whatever the exponent
      {"1", "-0e5120", " 0.00"},
      {"1", "0.000e4294967296", " 0.00"},
      // Only the first 64 bytes are the number; the rest of the line is discarded unread.
      {"1", "1" + zeros63 + "000000", " 1.0E+0063"},
      {"1", "1" + zeros63 + "x", " 1.0E+0063"},
      {"1", "0.5" + std::string(61, '0') + "1e300", " 0.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("k " + c.k + ", chainage " + c.answer);
    EXPECT_TRUE(ended_normally(run_program(chainage_run(c.k, c.answer)),
                               transcript::whole({{c.shown, c.shown}})));
  }
}

TEST(Dialogue, AnswersThatReadAsZeroLeaveNothingToDivideBy) {
  // Given as the measured length with dX = 1, a zero divides by zero at the first point.
  const char* const answers[] = {
      "0",
      "-0",
      ".",
      "E5",
      "0.0",
      "0e5120",
      "-0e5120",
      "000e4294967296",
      "1e-400",
      "1e-5119",
      "1e-5120",
      "1e-4294967296",
      "1e-18446744073709551617",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    const std::string input = "0\n0\n1\n1\n"s + answer + "\n1\n0\n0\nright\n\n";
    EXPECT_TRUE(ended_with_report(run_program(input), transcript::before_point_result(),
                                  "EZeroDivide", "Floating point division by zero"));
  }
}

TEST(Dialogue, TinyAndInfiniteMeasuredLengthsAreNotZero) {
  struct Case {
    const char* measured;
    const char* chainage;
    PointResult result;
  };
  const Case cases[] = {
      // A subnormal length divides: (1 / m) × m is 1.
      {"1e-320", "1e-320", {" 1.00", " 1.00"}},
      // An infinite length makes both direction factors 0.
      {"1e5120", "5", {" 0.00", " 0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    const std::string input =
        "0\n0\n1\n1\n"s + c.measured + "\n1\n" + c.chainage + "\n0\nright\n\n";
    EXPECT_TRUE(ended_normally(run_program(input), transcript::whole({c.result})));
  }
}

TEST(Dialogue, CountAnswerGivesTheNumberOfPoints) {
  // After the count the input ends: every point is A = (0, 0).
  struct Case {
    std::string answer;
    int points;
  };
  const Case cases[] = {
      {"0x10", 16},
      {"x10", 16},
      {"$10", 16},
      {"X10", 16},
      {"0X10", 16},
      {"$3", 3},
      {"0x3", 3},
      {"X3", 3},
      {"+3", 3},
      {"003", 3},
      {"+$3", 3},
      {"$a", 10},
      {"0", 0},
      {"-0", 0},
      {"-$0", 0},
      {"255", 255},
      {"$FF", 255},
      {"0xfF", 255},
      {"$000000000003", 3},  // leading zeros are no significant digits
      {"2 7", 2},            // the second number is discarded
      {"1\r5", 1},           // a lone CR ends the number and no line
      // Only the first 32 bytes are the number.
      {std::string(32, '0') + "1", 0},
      {std::string(30, '0') + "256", 25},
      {"0x" + std::string(30, '0') + "5", 0},
      {std::string(30, '0') + "12x", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const ProgramRun run = run_program("0\n0\n1\n1\n1\n" + c.answer + "\n");
    EXPECT_TRUE(ended_normally(run, transcript::whole(std::vector<PointResult>(
                                        static_cast<std::size_t>(c.points), kZero))));
  }
}

TEST(Dialogue, CountOutsideZeroTo255OrMalformedIsRefused) {
  const std::string answers[] = {
      "256",
      "300",
      "-1",
      "-255",
      "$100",
      "-$10",
      "$FFFFFFFF",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "$100000000",
      "12.5",
      "1e2",
      "0x",
      "$",
      "x",
      "-",
      "+",
      "--1",
      "0x3g",
      "3a",
      "\xc8",
      "1" + std::string(32, '0'),
      std::string(29, '0') + "256" + "0",
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    const ProgramRun run = run_program("0\n0\n1\n1\n1\n" + answer + "\n5\n5\nleft\n\n");
    EXPECT_TRUE(ended_with_report(run, transcript::through_question(5), "EInOutError",
                                  "Invalid numeric input"));
  }
}

TEST(Dialogue, SideAnswerSelectsLeftOnlyForTheWordLeft) {
  struct Case {
    std::string answer;
    bool left;
  };
  const Case cases[] = {
      {"left", true},
      {"Left", true},
      {"LEFT", true},
      {"lEfT", true},
      {" left", true},
      {"left ", true},
      {"\tleft\t", true},
      {"  \t left \t  ", true},
      {"\0left\0"s, true},
      {"\x01\x1f\vleft\f", true},  // every byte up to 32 is a blank
      {"le\rft", true},
      {"\rleft", true},
      {"left\r\r", true},
      {"l\re\rf\rt", true},
      {"lefty", false},
      {"le ft", false},
      {"l\0eft"s, false},
      {"leftleft", false},
      {"lef", false},
      {"left.", false},
      {"left\x7f", false},
      {"\xa0left", false},
      {"right", false},
      {"Right", false},
      {"", false},
      {" ", false},
      {"\t\t", false},
      {"\xff\xfe\x80", false},
      {"left\rright", false},  // a lone CR ends no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.answer));
    EXPECT_TRUE(ended_normally(run_program(example_with(8, c.answer)),
                               transcript::whole({c.left ? kLeft : kRight})));
  }
}

TEST(Dialogue, SideAnswerOfSeveralMegabytes) {
  const std::size_t n = 4 << 20;
  struct Case {
    std::string answer;
    bool left;
  };
  const Case cases[] = {
      {std::string(n, 'x'), false},
      {std::string(n, ' ') + "left" + std::string(n, '\t'), true},
      {"le" + std::string(n, '\r') + "ft", true},
      {std::string(n, '\r') + "LEFT", true},
      {"left" + std::string(n, ' ') + "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.answer.substr(0, 8)) + " ... " +
                 std::to_string(c.answer.size()) + " bytes");
    EXPECT_TRUE(ended_normally(run_program(example_with(8, c.answer)),
                               transcript::whole({c.left ? kLeft : kRight})));
  }
}

TEST(Dialogue, BlanksBeforeAnAnswerAndTheRestOfItsLineAreSkipped) {
  struct Case {
    int question;
    std::string line;
  };
  const Case cases[] = {
      {0, "\n\n1000"},           {0, " \t\v\f\x01\x1f 1000"},
      {0, "\0\0"s + "1000"},     {0, "\r1000"},
      {0, "1000   \t"},          {0, "1000 2000"},  // the second number is not the next answer
      {0, "1000 abc"},                              // the rest of the line is not looked at
      {0, "1000\r9999"},                            // a lone CR ends no line
      {1, "  \n\t\n \t \n2000"}, {4, "500 600 700"},
      {5, "\n\n 1 7"},           {6, "\n100\t20"},
      {7, "20 right"},  // the side is asked on a new line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.line));
    EXPECT_TRUE(
        ended_normally(run_program(example_with(c.question, c.line)), transcript::whole({kLeft})));
  }
}

TEST(Dialogue, CrLfLineEndsReadLikeLf) {
  struct Case {
    std::string input;
    std::vector<PointResult> results;
  };
  const Case cases[] = {
      {typed(kExample), {kLeft}},
      {example_with(8, "right"), {kRight}},
      {example_with(4, "499.9"), {{"1076.02", "2068.01"}}},
      {example_with(0, "\n \n1000 2000"), {kLeft}},
      {example_with(8, ""), {kRight}},
      {kExampleBase + "2\n100\n20\nleft\n", {kLeft, kAtA}},
  };
  for (const Case& c : cases) {
    std::string crlf;
    for (char byte : c.input) crlf += byte == '\n' ? "\r\n" : std::string(1, byte);
    for (const std::string& input : {c.input, crlf}) {
      SCOPED_TRACE(::testing::PrintToString(input));
      EXPECT_TRUE(ended_normally(run_program(input), transcript::whole(c.results)));
    }
  }
}

TEST(Dialogue, MalformedRealAnswerEndsTheRunAfterItsQuestion) {
  struct Case {
    int question;
    std::string line;
  };
  const Case cases[] = {
      {0, "1,5"},
      {1, "5m"},
      {2, "1.2.3"},
      {3, "--1"},
      {4, "1e"},
      {6, "\xc8"},
      {7, "1e+"},
      {0, "+-1"},
      {1, "e"},
      {2, "0x10"},
      {3, "inf"},
      {4, "nan"},
      {6, "1e5.0"},
      {7, "\x7f"},
      {0, "1e--5"},
      {1, "1-"},
      {2, "1e1e1"},
      {3, ".."},
      {4, "5m 6"},
      {6, " \t 12,5"},
      {0, "1" + std::string(62, '0') + "x"},  // the 64th byte is still part of the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("question " + std::to_string(c.question) + ": " +
                 ::testing::PrintToString(c.line));
    EXPECT_TRUE(ended_with_report(run_program(example_with(c.question, c.line)),
                                  transcript::through_question(c.question), "EInOutError",
                                  "Invalid numeric input"));
  }
}

TEST(Dialogue, EndOfInputAnswersZeroAndEmptyAndTheRunGoesOnToItsEnd) {
  struct Case {
    std::string input;
    std::vector<PointResult> results;
  };
  const Case cases[] = {
      {"", {}},
      {"1000\n2000\n", {}},
      {"1000\n2000\n1300\n2400\n500", {}},
      {kExampleBase + "3\n", {kAtA, kAtA, kAtA}},
      {kExampleBase + "2\n100\n", {kOnLine, kAtA}},
      {kExampleBase + "2\n100", {kOnLine, kAtA}},
      {kExampleBase + "1\n100\n20\nleft", {kLeft}},
      {kExampleBase + "1\n100\n20\nlef", {kRight}},
      {kExampleBase + "2\n100\n20\nleft\n", {kLeft, kAtA}},
      {kExampleBase + "2\n100\n20\nleft", {kLeft, kAtA}},  // the end stays after the side answer
      {kExampleBase + "1\n100\n20\nleft\n", {kLeft}},      // no Enter for the closing pause
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    EXPECT_TRUE(ended_normally(run_program(c.input), transcript::whole(c.results)));
  }
}

// Byte 26 stops every number answer in front of it, and stays, until a side answer reaches
// it and takes it away; that answer's line is then discarded up to its line end.
TEST(Dialogue, ByteTwentySixStopsNumbersUntilASideAnswerTakesIt) {
  struct Case {
    std::string input;
    std::vector<PointResult> results;
  };
  const Case cases[] = {
      {"\x1a\n1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n", {}},
      {kExampleBase + "\x1a\n1\n100\n20\nleft\n\n", {}},
      {kExampleBase + "2\n\x1a\n100\n20\nleft\n\n", {kAtA, kLeft}},
      {kExampleBase + "2\n100\n\x1a\n100\n20\nright\n\n", {kOnLine, kRight}},
      {kExampleBase + "2\n100\x1a junk\n100\n20\nleft\n\n", {kOnLine, kLeft}},
      {kExampleBase + "2\n100\n20\nleft\x1a junk\n100\n20\nright\n\n", {kLeft, kRight}},
      {kExampleBase + "2\n100\n20\n\x1aleft\n100\n20\nleft\n\n", {kRight, kLeft}},
      {kExampleBase + "2\n100\n20\nle\x1a"
                      "ft\n100\n20\nleft\n\n",
       {kRight, kLeft}},
      // The discarding after the first mark stops at the second, which then stays for the
      // next point's numbers and is taken by its side answer.
      {kExampleBase + "2\n100\n20\nleft\x1a\x1a\n100\n20\nleft\n\n", {kLeft, kAtA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    const std::string expected = transcript::whole(c.results);
    EXPECT_TRUE(ended_normally(run_program(c.input), expected));

    // The same with the mark at either side of a read boundary, and the input left open:
    // the run must end by itself, without waiting for input it does not need.
    const std::size_t mark = c.input.find('\x1a');
    for (const std::size_t split : {mark, mark + 1}) {
      SCOPED_TRACE("input held open, second read from byte " + std::to_string(split));
      RunOptions options;
      options.input_pieces = {c.input.substr(0, split), c.input.substr(split)};
      options.hold_input_open = true;
      options.time_limit = std::chrono::seconds(10);
      EXPECT_TRUE(ended_normally(run_program(options), expected));
    }
  }
}

TEST(Dialogue, ArgumentsChangeNothing) {
  const std::vector<std::string> argument_lists[] = {
      {"--help"}, {"-h", "-v"}, {"1000", "2000", "1300"}, {""}, {"-"}, {"--version"},
  };
  for (const auto& arguments : argument_lists) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    RunOptions options;
    options.input_pieces = {typed(kExample)};
    options.arguments = arguments;
    EXPECT_TRUE(ended_normally(run_program(options), transcript::whole({kLeft})));
  }
}

}  // namespace
}  // namespace offset_survey::testing::dialogue_test
