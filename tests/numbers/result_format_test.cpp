// The result format: every digit and space is part of what scripts read.
#include "numbers/result_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace offset_survey {
namespace {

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

}  // namespace
}  // namespace offset_survey
