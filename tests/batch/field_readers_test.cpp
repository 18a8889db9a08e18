// The field-book program's readings of a book's fields.
#include "batch/field_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace offset_survey::batch::field_readers_test {
namespace {

// Blanks and tabs around the number are dropped before the length is checked, so 4000 of them
// around "2.5" do no harm, while 64 digits pass and 65 do not. A digit has to stand before the
// exponent: "5." and ".5" are numbers, "." and ".e5" are not.
TEST(ReadNumber, TakesTheDialoguesGrammarAndNothingElse) {
  struct Case {
    std::string text;
    double value;         // when `problem` is empty
    const char* problem;  // what is wrong, or ""
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"12.5", 12.5, ""},
      {" \t-3 ", -3, ""},
      {"5.", 5, ""},
      {".5", 0.5, ""},
      {"+0.e7", 0, ""},
      {"1e-3", 0.001, ""},
      {"1e5120", inf, ""},
      {"-1e5120", -inf, ""},
      {"1e-400", 0, ""},
      {std::string(64, '1'), 1.1111111111111111e63, ""},
      {std::string(2000, ' ') + "2.5" + std::string(2000, '\t'), 2.5, ""},
      {"", 0, "empty"},
      {"  ", 0, "empty"},
      {std::string(65, '1'), 0, "longer than 64 bytes"},
      {"-", 0, "not a number"},
      {".", 0, "not a number"},
      {"+.", 0, "not a number"},
      {".e5", 0, "not a number"},
      {"E5", 0, "not a number"},
      {"-e1", 0, "not a number"},
      {"1,5", 0, "not a number"},
      {"12 5", 0, "not a number"},
      {"20m", 0, "not a number"},
      {"0x10", 0, "not a number"},
      {"inf", 0, "not a number"},
      {"1e309", 0, "beyond the double range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    const auto reason = read_number(c.text, value);
    // An empty `problem` marks a text that must be read.
    if (*c.problem != 0) {
      ASSERT_TRUE(reason.has_value());
      EXPECT_EQ(message(*reason), c.problem);
    } else {
      // The message is built only when the assertion fails, so an empty `reason` is never
      // dereferenced.
      ASSERT_FALSE(reason.has_value()) << message(*reason);
      // Exact equality serves infinities too, but -0 equals 0, so the sign of zero needs the next
      // test.
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(ReadNumber, NegativeZeroKeepsItsSign) {
  // Starts positive, so the sign bit can come only from the reading.
  double value = 1;
  ASSERT_FALSE(read_number("-0", value).has_value());
  EXPECT_TRUE(std::signbit(value));
}

TEST(ReadSide, TakesFourWordsInAnyCase) {
  for (const char* left : {"left", "LEFT", "Left", " l", "L\t"}) {
    EXPECT_EQ(read_side(left), Side::left) << left;
  }
  for (const char* right : {"right", "RIGHT", "r", " R "}) {
    EXPECT_EQ(read_side(right), Side::right) << right;
  }
  // Neither a prefix such as "le" nor a word with anything added, such as "left.", counts as a
  // side.
  for (const char* other : {"", " ", "lft", "le", "links", "left.", "l r", "0"}) {
    EXPECT_FALSE(read_side(other).has_value()) << other;
  }
}

}  // namespace
}  // namespace offset_survey::batch::field_readers_test
