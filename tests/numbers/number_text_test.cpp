// Real and integer answers: the accepted forms, their values, and the range rules.
#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "support/doubles.h"

namespace offset_survey::number_text_test {
namespace {

using testing::hex;
using testing::kInf;

class RealNumber : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

TEST_F(RealNumber, ReadsTheAcceptedForms) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"5.", 5},
      {".5", 0.5},
      {".", 0},
      {"E5", 0},
      {"e5", 0},
      {"+", 0},
      {"-5", -5},
      {"+.25e+1", 2.5},
      {"1e-3", 0.001},
      {"1E3", 1000},
      {"12.5e-1", 1.25},
      {"1076.00", 1076},
      {"499.9", 499.9},
      {"1e308", 1e308},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-400", 0},
      {"1e5120", kInf},
      {"-1e5120", -kInf},
      {"1e4294967296", kInf},
      {"1e-4294967296", 0},
      {"1e-5119", 0},
      {"000000000000000000000000000000000000000000000000000000000000012", 12},
      {"0.0000000000000000000000000000000000000000000000000000000000001", 1e-61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RealValue real = read_real_number(c.text);
    ASSERT_TRUE(real.valid);
    EXPECT_FALSE(real.trap);
    EXPECT_EQ(real.value, c.value) << hex(real.value) << " expected " << hex(c.value);
  }
}

TEST_F(RealNumber, KeepsTheSignOfZero) {
  for (const char* text : {"-0", "-.", "-", "-0e5120", "-0e-9999", "-1e-400", "-1e-6000", "-E5"}) {
    SCOPED_TRACE(text);
    const RealValue real = read_real_number(text);
    ASSERT_TRUE(real.valid);
    EXPECT_EQ(real.value, 0);
    EXPECT_TRUE(std::signbit(real.value));
  }
}

// Zero digits stay zero however large the exponent: "0e5120" is not infinity.
TEST_F(RealNumber, ZeroDigitsReadAsZeroWhateverTheExponent) {
  for (const char* text : {"0e5120", "0.000e99999999999999999999", "E5120", ".e6000", "00e5121"}) {
    SCOPED_TRACE(text);
    const RealValue real = read_real_number(text);
    ASSERT_TRUE(real.valid);
    EXPECT_FALSE(real.trap);
    EXPECT_EQ(real.value, 0);
    EXPECT_FALSE(std::signbit(real.value));
  }
}

TEST_F(RealNumber, RejectsEverythingElse) {
  for (const char* text :
       {"1,5", "5m",       "1.2.3", "--1",   "+-1", "1e",   "1e+",   "1e-", "1e5.",  "0x10", "inf",
        "nan", "Infinity", "1 ",    "1_000", "e",   "\xc8", "5\xb2", "1d5", "1e5e5", ".e"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(read_real_number(text).valid);
  }
}

TEST_F(RealNumber, OverflowsBeyondTheDoubleRange) {
  for (const char* text : {"1e309", "-1e309", "1.8e308", "1e5119", "179769313486231581e292"}) {
    SCOPED_TRACE(text);
    const RealValue real = read_real_number(text);
    ASSERT_TRUE(real.trap);
    EXPECT_EQ(real.trap->trap, fp::Trap::overflow);
  }
  // Just above the largest double but nearer to it than to 2^1024: no overflow.
  const RealValue near_max = read_real_number("1.7976931348623158e308");
  EXPECT_FALSE(near_max.trap);
  EXPECT_EQ(near_max.value, std::numeric_limits<double>::max());
}

// Only an integer of at most 19 digits scaled by at most 10^27 is sure to stay in range;
// a longer one written out in full overflows just as its exponent form "1e400" does.
TEST_F(RealNumber, OverflowsWrittenOutInFull) {
  const std::string digits = "1" + std::string(400, '0');
  for (const std::string& text : {digits, "-" + digits, digits + ".5", digits + "e-27"}) {
    SCOPED_TRACE(text.substr(0, 8) + "... (" + std::to_string(text.size()) + " bytes)");
    const RealValue real = read_real_number(text);
    ASSERT_TRUE(real.valid);
    ASSERT_TRUE(real.trap);
    EXPECT_EQ(real.trap->trap, fp::Trap::overflow);
  }
  // As many digits, scaled back into the range: 1e300 to within a few extended roundings.
  const RealValue in_range = read_real_number(digits + "e-100");
  EXPECT_FALSE(in_range.trap);
  EXPECT_NEAR(in_range.value / 1e300, 1, 1e-15) << hex(in_range.value);
}

// The integer 90071992547409930001 rounds to 90071992547409930000 in 64 bits (its ulp is 8);
// divided by 10^4 that is exactly 2^53 + 1, a tie that rounds to even, 2^53, when stored.
// The correctly rounded value of 9007199254740993.0001 would be 2^53 + 2.
TEST_F(RealNumber, FollowsTheExtendedStepsRatherThanCorrectRounding) {
  EXPECT_EQ(read_real_number("9007199254740993.0001").value, 9007199254740992.0);
  EXPECT_EQ(read_real_number("9007199254740993").value, 9007199254740992.0);  // an exact tie
  EXPECT_EQ(read_real_number("9007199254740995").value, 9007199254740996.0);
}

TEST(IntegerNumber, ReadsDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+7", 7},
      {"007", 7},
      {"0x10", 16},
      {"x10", 16},
      {"X10", 16},
      {"0X10", 16},
      {"$10", 16},
      {"-$10", -16},
      {"$ff", 255},
      {"$aBc", 0xABC},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"-$80000000", -2147483647 - 1},
      {"$0000000000000010", 16},  // leading zeros are not significant digits
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"00000000000000000000000000000255", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = read_integer_number(c.text);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, c.value);
  }
}

TEST(IntegerNumber, RejectsEverythingElse) {
  for (const char* text : {"2147483648", "-2147483649", "99999999999999999999",
                           "12.5",       "1e3",         "$",
                           "0x",         "x",           "-",
                           "+",          "$100000000",  "$-1",
                           "--1",        "1x",          "0x1g",
                           "00x10",      "$ 1",         "0b1",
                           "5m",         "\xc8"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(read_integer_number(text));
  }
}

}  // namespace
}  // namespace offset_survey::number_text_test
