// The result format: every digit and space is part of what scripts read.
#include "numbers/result_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "geometry/fp_env.h"
#include "numbers/number_text.h"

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

std::string hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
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

class ShortestText : public ::testing::Test {
 protected:
  void SetUp() override { fp::set_run_environment(); }
};

bool reads_back(std::string_view text, double value) {
  const RealValue read = read_real_number(text);
  return read.valid && !read.trap &&
         std::bit_cast<std::uint64_t>(read.value) == std::bit_cast<std::uint64_t>(value);
}

// Digits of the significand: the digits in front of any exponent, without leading zeros.
int significant_digits(std::string_view text) {
  text = text.substr(0, text.find_first_of("eE"));
  int count = 0;
  bool leading = true;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    leading = leading && c == '0';
    if (!leading) ++count;
  }
  return count;
}

// The shortest form std::to_chars writes: the lower bound for any text that reads back.
std::string to_chars_shortest(double value, std::chars_format format = std::chars_format{}) {
  char text[64];
  const auto result = format == std::chars_format{}
                          ? std::to_chars(text, text + sizeof text, value)
                          : std::to_chars(text, text + sizeof text, value, format);
  return std::string(text, result.ptr);
}

TEST_F(ShortestText, WritesTheDocumentedForms) {
  struct ShortestCase {
    double value;
    const char* written;
  };
  const ShortestCase cases[] = {
      {1076, "1076"},
      {0.1, "0.1"},
      {1e22, "1e+22"},
      {-0.0, "-0"},
      {0.0, "0"},
      {-1.5, "-1.5"},
      {499.9, "499.9"},
      {1e-7, "1e-07"},
      {123456.789, "123456.789"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "1e5120"},
      {-std::numeric_limits<double>::infinity(), "-1e5120"},
      {std::numeric_limits<double>::quiet_NaN(), "Nan"},
  };
  for (const ShortestCase& c : cases) {
    SCOPED_TRACE(hex(c.value));
    EXPECT_EQ(format_shortest(c.value).view(), c.written);
    if (!std::isnan(c.value)) {
      EXPECT_TRUE(reads_back(c.written, c.value));
    }
  }
}

TEST_F(ShortestText, AddsADigitWhereTheCorrectlyRoundedTextReadsBackElsewhere) {
  // The correctly rounded shortest texts of these doubles lie within a few extended units
  // of the boundary to the neighbouring double, and our reader's two roundings (to extended,
  // then to double) put them on the far side. 17 correctly rounded digits lie well inside.
  struct MissedCase {
    double value;
    const char* correctly_rounded;
    const char* written;
  };
  const MissedCase cases[] = {
      {0x1.fcdb0471e4f83p+12, "8141.688585180676", "8141.6885851806755"},
      {-0x1.6e871124a6f67p-23, "-1.706777165336792e-07", "-1.7067771653367919e-07"},
      {0x1.890327462a9d9p+772, "3.81349208894303e+232", "3.8134920889430297e+232"},
      {0x1.551f4e09dabb9p+32, "5723082249.854424", "5723082249.8544245"},
  };
  for (const MissedCase& c : cases) {
    SCOPED_TRACE(hex(c.value));
    ASSERT_EQ(to_chars_shortest(c.value), c.correctly_rounded);
    EXPECT_FALSE(reads_back(c.correctly_rounded, c.value));
    EXPECT_EQ(format_shortest(c.value).view(), c.written);
    EXPECT_TRUE(reads_back(c.written, c.value));
  }
}

// "1.2300e5" and "1.23e5" are different texts to our reader (it scales 12300 by 10^1, or
// 123 by 10^3), so "shortest" is among texts without trailing zeros in the significand.
std::string without_trailing_zeros(const std::string& mantissa, const std::string& exponent) {
  std::string digits = mantissa;
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return digits + exponent;
}

// No text with one digit fewer reads back: neither the correctly rounded one nor its two
// neighbours in the last place (all others lie further from the value).
void expect_no_shorter_text(double value, int digits) {
  if (digits <= 1 || value == 0 || !std::isfinite(value)) return;
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 2);
  const std::string shorter(text, result.ptr);
  const std::size_t e = shorter.find('e');
  const std::string mantissa = shorter.substr(0, e);
  const std::string exponent = shorter.substr(e);
  EXPECT_FALSE(reads_back(without_trailing_zeros(mantissa, exponent), value)) << shorter;
  for (const int step : {-1, 1}) {
    std::string neighbour = mantissa;
    // One unit in the last place up or down, carrying or borrowing through the digits.
    for (std::size_t i = neighbour.size(); i-- > 0;) {
      char& c = neighbour[i];
      if (c == '.' || c == '-') continue;
      if (step > 0 && c == '9') {
        c = '0';
        continue;
      }
      if (step < 0 && c == '0') {
        c = '9';
        continue;
      }
      c = static_cast<char>(c + step);
      break;
    }
    if (neighbour.find_first_not_of("0.-") == std::string::npos) continue;
    const std::string candidate = without_trailing_zeros(neighbour, exponent);
    EXPECT_FALSE(reads_back(candidate, value)) << candidate;
  }
}

TEST_F(ShortestText, ReadsBackAndIsNoLongerThanNeeded) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 300000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (std::isnan(value)) continue;
    SCOPED_TRACE(hex(value));
    const std::string text(format_shortest(value).view());
    ASSERT_TRUE(reads_back(text, value)) << text;
    const std::string correctly_rounded = to_chars_shortest(value);
    if (text == correctly_rounded) continue;
    const int digits = significant_digits(text);
    const int correct_digits =
        significant_digits(to_chars_shortest(value, std::chars_format::scientific));
    if (digits < correct_digits) {
      // Shorter than any correctly rounded text: it lies just beyond the boundary to a
      // neighbouring double, where our reader's extended rounding takes it back.
      double correct = 0;
      const std::from_chars_result read =
          std::from_chars(text.data(), text.data() + text.size(), correct);
      ASSERT_EQ(read.ec, std::errc{});
      EXPECT_NE(correct, value) << text;
      EXPECT_EQ(std::fabs(correct), std::nextafter(std::fabs(value), std::fabs(correct))) << text;
    } else {
      // Otherwise it differs only where our reader misses the correctly rounded text, and
      // then it has more digits.
      EXPECT_FALSE(reads_back(correctly_rounded, value));
      EXPECT_GT(digits, correct_digits);
    }
    expect_no_shorter_text(value, digits);
  }
}

TEST_F(ShortestText, NeedsNoMoreDigitsThanATextThatWasRead) {
  std::mt19937_64 random(13);
  for (int i = 0; i < 300000; ++i) {
    // Up to 17 random digits, the last not 0, with a point somewhere, and an exponent.
    const int count = 1 + static_cast<int>(random() % 17);
    std::string typed;
    for (int k = 1; k < count; ++k) typed += static_cast<char>('0' + random() % 10);
    typed += static_cast<char>('1' + random() % 9);
    typed.insert(random() % (typed.size() + 1), ".");
    typed = (random() % 2 == 0 ? "-" : "") + typed + "e" +
            std::to_string(static_cast<int>(random() % 640) - 330);
    const RealValue read = read_real_number(typed);
    ASSERT_TRUE(read.valid);
    if (read.trap) continue;
    SCOPED_TRACE(typed);
    const std::string text(format_shortest(read.value).view());
    ASSERT_TRUE(reads_back(text, read.value)) << text;
    // The typed text reads back itself, so the shortest one has no more significant digits,
    // counted without the trailing zeros of a fraction. A whole number written out in full
    // (to_chars' fixed form) spells every digit of the double instead.
    const bool whole_number = text.find_first_of(".e") == std::string::npos;
    if (whole_number) continue;
    std::string typed_digits = typed.substr(0, typed.find('e'));
    typed_digits.erase(std::remove(typed_digits.begin(), typed_digits.end(), '.'),
                       typed_digits.end());
    while (!typed_digits.empty() && typed_digits.back() == '0') typed_digits.pop_back();
    std::string text_digits = text.substr(0, text.find('e'));
    while (text_digits.back() == '0' && text_digits.find('.') != std::string::npos)
      text_digits.pop_back();
    EXPECT_LE(significant_digits(text_digits), significant_digits(typed_digits)) << text;
  }
}

}  // namespace
}  // namespace offset_survey
