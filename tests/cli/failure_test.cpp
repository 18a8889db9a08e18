// Runs of the real binary that meet the limits of the arithmetic: traps of the computation,
// real answers beyond the double range, and the cases next to them that must not trap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/program_run.h"
#include "cli/transcript.h"

namespace offset_survey::testing::failure_test {
namespace {

constexpr const char* kZeroDivide = "EZeroDivide";
constexpr const char* kInvalidOp = "EInvalidOp";
constexpr const char* kOverflow = "EOverflow";

const char* message_of(const std::string& class_name) {
  if (class_name == kZeroDivide) return "Floating point division by zero";
  if (class_name == kInvalidOp) return "Invalid floating point operation";
  return "Floating point overflow";
}

// Nothing of the failing point is written: standard output ends with the blank line after
// its side answer.
TEST(Failure, ComputationTrapEndsTheRunBeforeThePointIsWritten) {
  struct Case {
    const char* what;
    std::string input;  // xA, yA, xB, yB, measured length, count, then the points
    std::string class_name;
    std::vector<PointResult> earlier;  // the points written before the failing one
  };
  const Case cases[] = {
      {"measured 0, dX not 0", "0\n0\n10\n0\n0\n1\n5\n5\nright\n\n", kZeroDivide, {}},
      {"measured 0, dX not 0, left", "0\n0\n10\n0\n0\n1\n5\n5\nleft\n\n", kZeroDivide, {}},
      {"measured 0, dX 0 though dY is not", "5\n0\n5\n10\n0\n1\n5\n5\nright\n\n", kInvalidOp, {}},
      {"measured 0, A = B", "5\n5\n5\n5\n0\n1\n5\n5\nleft\n\n", kInvalidOp, {}},
      {"dX beyond the double range", "-1e308\n0\n1e308\n0\n1\n1\n0\n0\nright\n\n", kOverflow, {}},
      {"dY beyond the double range", "0\n-1e308\n0\n1e308\n1\n1\n0\n0\nright\n\n", kOverflow, {}},
      {"xP about 1e310", "0\n0\n1\n0\n1e-300\n1\n1e10\n0\nright\n\n", kOverflow, {}},
      {"yP about 1e310, xP 0", "0\n0\n0\n1\n1e-300\n1\n1e10\n0\nright\n\n", kOverflow, {}},
      {"yP about -1e310 from the offset",
       "0\n0\n1\n0\n1e-300\n1\n0\n1e10\nleft\n\n",
       kOverflow,
       {}},
      {"the second point overflows",
       "0\n0\n1\n0\n1e-300\n2\n1e-300\n0\nright\n1e10\n0\nright\n\n",
       kOverflow,
       {{" 1.00", " 0.00"}}},
      // Infinite answers: exact infinite results pass, infinity times zero does not.
      {"infinite chainage, cY 0", "0\n0\n1\n0\n1\n1\n1e5120\n0\nright\n\n", kInvalidOp, {}},
      {"infinite offset, cY 0", "0\n0\n1\n0\n1\n1\n0\n1e5120\nleft\n\n", kInvalidOp, {}},
      {"infinity minus infinity in dX",
       "1e5120\n0\n1e5120\n0\n1\n1\n0\n0\nright\n\n",
       kInvalidOp,
       {}},
      {"infinity over infinity", "0\n0\n1e5120\n0\n1e5120\n1\n0\n0\nright\n\n", kInvalidOp, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(ended_with_report(run_program(c.input), transcript::before_point_result(c.earlier),
                                  c.class_name, message_of(c.class_name)));
  }
}

TEST(Failure, NoTrapWithoutArithmeticOrInsideTheExtendedRange) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<PointResult> results;
  };
  const Case cases[] = {
      {"measured 0 and no point", "0\n0\n10\n0\n0\n0\n\n", {}},
      {"measured 0, A = B and no point", "5\n5\n5\n5\n0\n0\n\n", {}},
      {"dX beyond the double range and no point", "-1e308\n0\n1e308\n0\n1\n0\n\n", {}},
      // cX is about 1e600: beyond the double range but only an intermediate.
      {"1e600 in between",
       "0\n0\n1e300\n0\n1e-300\n1\n1e-300\n0\nright\n\n",
       {{" 1.0E+0300", " 0.00"}}},
      // xP would be about 1e-340, below the smallest subnormal: it is stored as zero.
      {"1e-340 result", "0\n0\n1e-300\n0\n1e10\n1\n1e-30\n0\nright\n\n", {{" 0.00", " 0.00"}}},
      // Both factors 1: infinity plus or minus a finite value stays infinity.
      {"infinite chainage", "0\n0\n1\n1\n1\n1\n1e5120\n5\nleft\n\n", {{" +Inf", " +Inf"}}},
      // dX is +infinity and the measured length -1, so cX is -infinity, like xA.
      {"infinite start point", "-1e5120\n0\n0\n0\n-1\n1\n5\n5\nright\n\n", {{" -Inf", " -Inf"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(ended_normally(run_program(c.input), transcript::whole(c.results)));
  }
}

// The answer overflows as it is stored: the run ends before its line is left, so nothing
// after its question is written.
TEST(Failure, RealAnswerBeyondTheDoubleRangeEndsTheRunAtOnce) {
  struct Case {
    int question;  // 0 to 5 the base line and count, 6 chainage, 7 offset of point 1
    const char* answer;
  };
  const Case cases[] = {
      {0, "1e309"},
      {1, "-1e309"},
      {2, "1.8e308"},
      {3, "17976931348623159e292"},  // just past the halfway point above the largest double
      {4, "1e5119"},
      {6, "1.0e5120"},  // the digit after the point makes the exponent 5119: no infinity
      {7, "10e5119"},
      {6, "-1e4932"},
  };
  const std::vector<std::string> example = {"1000", "2000", "1300", "2400", "500",
                                            "1",    "100",  "20",   "left"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string input;
    for (int question = 0; question < static_cast<int>(example.size()); ++question) {
      input += (question == c.question ? c.answer : example[static_cast<std::size_t>(question)]) +
               std::string("\n");
    }
    EXPECT_TRUE(ended_with_report(run_program(input + "\n"),
                                  transcript::through_question(c.question), kOverflow,
                                  message_of(kOverflow)));
  }
}

}  // namespace
}  // namespace offset_survey::testing::failure_test
