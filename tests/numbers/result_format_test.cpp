// The result format: every digit and space is part of what scripts read.
#include "numbers/result_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "support/doubles.h"

namespace offset_survey::result_format_test {
namespace {

using testing::hex;

struct Case {
  double value;
  const char* written;
};

void expect_all(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    char hex[64];
    std::snprintf(hex, sizeof hex, "%a", c.value);
    SCOPED_TRACE(hex);
    EXPECT_EQ(format_result(c.value).view(), c.written);
  }
}

TEST(ResultFormat, WritesTheDocumentedExamples) {
  expect_all({
      {0.0, " 0.00"},
      {-0.0, "-0.00"},
      {1.5, " 1.50"},
      {-1.5, "-1.50"},
      {1076, "1076.00"},
      {1234.567, "1234.57"},
      {-98765.4321, "-98765.43"},
      {0.001, " 0.00"},
      {-0.004, "-0.00"},
      {0.005, " 0.01"},  // the double lies just above 0.005
      {0.125, " 0.13"},  // exact tie: half away from zero
      {5234567.125, "5234567.13"},
      {1.005, " 1.00"},  // the double lies just below
      {2.675, " 2.67"},
      {0.995, " 1.00"},  // 0.99499999999999999556 is 0.99500000000000000 at 17 places
      {99.999, "100.00"},
      {1e20, "100000000000000000000.00"},
      {1.2345678901234568e18, "1234567890123456770.00"},
      {0x1p120, " 1.3E+0036"},
      {-1e40, "-1.0E+0040"},
      {std::numeric_limits<double>::max(), " 1.8E+0308"},
  });
}

TEST(ResultFormat, WritesNotANumberAndInfinitiesInTheField) {
  expect_all({
      {std::numeric_limits<double>::quiet_NaN(), "  Nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "  Nan"},
      {std::numeric_limits<double>::infinity(), " +Inf"},
      {-std::numeric_limits<double>::infinity(), " -Inf"},
  });
}

TEST(ResultFormat, SignBitAloneDecidesTheMinus) {
  expect_all({
      {-0.0049999999999999, "-0.00"},
      {-0.005, "-0.01"},  // the double lies just above 0.005 in magnitude
      {-std::numeric_limits<double>::denorm_min(), "-0.00"},
      {std::numeric_limits<double>::denorm_min(), " 0.00"},
      {-1e-300, "-0.00"},
  });
}

TEST(ResultFormat, CarriesAcrossThePointAndOutOfTheFront) {
  expect_all({
      {9.996, "10.00"},  // carry out of the leftmost digit adds a "1"
      {-9.996, "-10.00"},
      {0.996, " 1.00"},      // from the leading "0" of an 18-digit string
      {999.995, "1000.00"},  // 999.995000000000004547: the first cut-off digit is 5
      {19.999, "20.00"},     // a 19-digit string (10 <= v < 16 after scaling)
      {15.5, "15.50"},
      {12.345, "12.35"},  // 12.3450000000000006395
  });
}

TEST(ResultFormat, LooksAtTheFirstCutOffDigitOnly) {
  // 0.0049999999999999997 at 17 places is 0.00500000000000000: rounds up, although the
  // double itself lies below 0.005.
  expect_all({
      {0.00499999999999999999, " 0.01"},
      {0.0049999999999999, " 0.00"},
  });
}

TEST(ResultFormat, GrowsTheFieldAndNeverCutsIt) {
  expect_all({
      {12345.678, "12345.68"},
      {-0.5, "-0.50"},
      {10, "10.00"},
      {123456789012345678.0, "123456789012345680.00"},
      {0x1p119, "664613997892457936000000000000000000.00"},
  });
}

TEST(ResultFormat, ExponentFormRoundsAtTheSecondOrThirdDigit) {
  expect_all({
      // 18-digit strings: rounded half up after the second digit.
      {1.251e37, " 1.3E+0037"},
      {1.25e37, " 1.2E+0037"},  // 12499999999999999718...: its third digit is 4
      {-1.24e37, "-1.2E+0037"},
      {9.96e40, " 1.0E+0041"},  // the carry runs out of the first digit
      // 19-digit strings (1e40 <= x < 2^133 scales to 10 <= v < 16): rounded half up after
      // the third digit, then the first two are written.
      {1.0849e40, " 1.0E+0040"},  // 10848999...: "108" is kept, "10" written
      {1.0995e40, " 1.1E+0040"},
      {-1.05e40, "-1.0E+0040"},
  });
}

TEST(FixedDecimals, WritesTheDigitsWithAnyNumberOfDecimals) {
  struct FixedCase {
    double value;
    int decimals;
    const char* written;
  };
  const FixedCase cases[] = {
      {1076, 2, "1076.00"},
      {0.995, 2, "1.00"},  // unpadded
      {-0.004, 2, "-0.00"},
      {-0.0, 0, "-0"},
      {0.0, 3, "0.000"},
      {2.5, 0, "3"},  // half away from zero, and no point without decimals
      {-2.5, 0, "-3"},
      {0.49, 0, "0"},
      {9.5, 0, "10"},
      {1234.567, 1, "1234.6"},
      {1234.567, 3, "1234.567"},
      {1234.567, 4, "1234.5670"},  // 1234.5670000000000073 at 18 digits
      {0.125, 15, "0.125000000000000"},
      {0.1, 15, "0.100000000000000"},  // 0.1000000000000000055511 at 17 places
      {0.1, 1, "0.1"},
      {2.675, 3, "2.675"},  // 2.67499999999999982236431605997495353221893310546875
      {2.675, 2, "2.67"},
      // 1/3 at 17 places is 0.33333333333333331483; the 16th decimal is a 3.
      {1.0 / 3, 15, "0.333333333333333"},
      // 2/3 = 0.66666666666666662966: the 16th decimal 6 rounds the 15th up.
      {2.0 / 3, 15, "0.666666666666667"},
      {99.999, 1, "100.0"},
      {-98765.4321, 0, "-98765"},
      // 1e20 has an 18-digit string; positions beyond it are zeros.
      {1e20, 3, "100000000000000000000.000"},
      {1.2345678901234568e18, 15, "1234567890123456770.000000000000000"},
      // The longest text: 37 integer digits, a carry out of the front, 15 decimals. 2^120
      // less one unit in the last place is 1329227995784915725329854470698434560 exactly,
      // 1.329227995784915725 at 19 digits, so every later position is 0.
      {0x1.fffffffffffffp119, 15, "1329227995784915725000000000000000000.000000000000000"},
      {-0x1.fffffffffffffp119, 2, "-1329227995784915725000000000000000000.00"},
      {0x1p120, 2, "1.3E+0036"},
      {0x1p120, 0, "1.3E+0036"},
      {-1e40, 15, "-1.0E+0040"},
      {std::numeric_limits<double>::max(), 7, "1.8E+0308"},
      {std::numeric_limits<double>::infinity(), 2, "+Inf"},
      {-std::numeric_limits<double>::infinity(), 0, "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), 15, "Nan"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(hex(c.value) + " with " + std::to_string(c.decimals) + " decimals");
    EXPECT_EQ(format_fixed(c.value, c.decimals).view(), c.written);
  }
}

TEST(FixedDecimals, TwoDecimalsAreTheDialoguesDigitsWithoutItsPadding) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    // Any bit pattern half of the time, else magnitudes where the fixed form is written.
    double value = std::bit_cast<double>(random());
    if (i % 2 == 1)
      value = std::ldexp(std::bit_cast<double>(random() >> 12 | 0x3FF0000000000000),
                         static_cast<int>(random() % 140) - 20);
    SCOPED_TRACE(hex(value));
    // The dialogue's field: five characters, or ten for the exponent form, whose leading
    // space stands for a plus sign.
    const std::string digits(format_fixed(value, 2).view());
    const std::size_t width = digits.find('E') != std::string::npos ? 10 : 5;
    const std::string field =
        std::string(digits.size() < width ? width - digits.size() : 0, ' ') + digits;
    EXPECT_EQ(format_result(value).view(), field);
  }
}

}  // namespace
}  // namespace offset_survey::result_format_test
