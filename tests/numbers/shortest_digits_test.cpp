// The shortest text: it reads back through our own reader to the same double, and no
// shorter text does.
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
#include <system_error>

#include "geometry/fp_env.h"
#include "numbers/number_text.h"
#include "support/doubles.h"

namespace offset_survey::shortest_digits_test {
namespace {

using testing::hex;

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
}  // namespace offset_survey::shortest_digits_test
