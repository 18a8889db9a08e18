// A chainage as a station, read and written: the plus between kilometres and metres, or
// between hundreds of feet and feet, taken out and put in without changing a digit.
#include "batch/station_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "batch/field_readers.h"

namespace offset_survey::batch::station_text_test {
namespace {

TEST(ReadStation, GivesTheDoubleOfThePlainDigits) {
  struct Case {
    std::string text;
    StationFormat format;
    std::string plain;  // the same digits without the plus; read_number's double is expected
  };
  const Case cases[] = {
      {"1+234.567", StationFormat::plus, "1234.567"},
      {"0+000", StationFormat::plus, "0000"},
      {"0+005.20", StationFormat::plus, "0005.20"},
      {"-1+234.5", StationFormat::plus, "-1234.5"},
      {"+12+000.1", StationFormat::plus, "+12000.1"},
      {" \t3+141.5926535897932384626 ", StationFormat::plus, "3141.5926535897932384626"},
      {"123456789+999.999999", StationFormat::plus, "123456789999.999999"},
      {"12+34.56", StationFormat::plus100, "1234.56"},
      {"0+07", StationFormat::plus100, "007"},
      {"-3+00.25", StationFormat::plus100, "-300.25"},
      // 64 bytes, the longest: its plain text is 63.
      {std::string(57, '1') + "+234.56", StationFormat::plus, std::string(57, '1') + "234.56"},
      {"1234.567", StationFormat::plain, "1234.567"},
      {"1e3", StationFormat::plain, "1e3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double expected = 0;
    ASSERT_FALSE(read_number(c.plain, expected).has_value());
    double value = -1;
    const auto reason = read_station(c.text, c.format, value);
    ASSERT_FALSE(reason.has_value()) << message(*reason);
    EXPECT_EQ(value, expected) << std::hexfloat << value << " " << expected;
  }
}

TEST(ReadStation, NegativeZeroKeepsItsSign) {
  double value = 1;
  ASSERT_FALSE(read_station("-0+000", StationFormat::plus, value).has_value());
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(std::signbit(value));
}

TEST(ReadStation, RefusesAnythingButTheForm) {
  struct Case {
    std::string text;
    StationFormat format;
    const char* problem;
  };
  constexpr auto plus = StationFormat::plus;
  constexpr auto plus100 = StationFormat::plus100;
  const char* const not_plus = "not a chainage of the form 1+234.567";
  const char* const not_plus100 = "not a chainage of the form 12+34.56";
  const Case cases[] = {
      {"", plus, "empty"},
      {" \t", plus100, "empty"},
      {std::string(58, '1') + "+234.56", plus, "longer than 64 bytes"},
      {"1234.567", plus, not_plus},  // a plain number: the book must be one form
      {"1234", plus100, not_plus100},
      {"1+23.4", plus, not_plus},  // too few digits after the plus
      {"1+2345", plus, not_plus},  // too many
      {"12+345.6", plus100, not_plus100},
      {"12+3.4", plus100, not_plus100},
      {"+234.5", plus, not_plus},  // no digit before the plus
      {"-+234.5", plus, not_plus},
      {"1+234.", plus, not_plus},  // a point without decimals
      {"1+234.5.6", plus, not_plus},
      {"1+234e2", plus, not_plus},
      {"1+234.5e2", plus, not_plus},
      {"1e3+234", plus, not_plus},
      {"1++234", plus, not_plus},
      {"1+234+567", plus, not_plus},
      {"1+ 234", plus, not_plus},
      {"1 +234", plus, not_plus},
      {"1.5+234", plus, not_plus},
      {"1,234.5", plus, not_plus},
      {"1+234,5", plus, not_plus},
      {"--1+234", plus, not_plus},
      {"1+", plus, not_plus},
      {"+", plus100, not_plus100},
      {"x", StationFormat::plain, "not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 7;
    const auto reason = read_station(c.text, c.format, value);
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(message(*reason), c.problem);
    EXPECT_EQ(value, 7);
  }
}

TEST(StationText, PutsThePlusAmongTheWrittenDigits) {
  struct Case {
    const char* number;
    StationFormat format;
    const char* station;
  };
  constexpr auto plus = StationFormat::plus;
  constexpr auto plus100 = StationFormat::plus100;
  const Case cases[] = {
      {"1234.57", plus, "1+234.57"},
      {"5.20", plus, "0+005.20"},
      {"-1234.50", plus, "-1+234.50"},
      {"1000.00", plus, "1+000.00"},  // 999.996 at two decimals: the carry is in the digits
      {"0.00", plus, "0+000.00"},
      {"-0.00", plus, "-0+000.00"},
      {"12", plus, "0+012"},
      {"123456789012.5", plus, "123456789+012.5"},
      {"0.1", plus, "0+000.1"},
      {"1234.56", plus100, "12+34.56"},
      {"7", plus100, "0+07"},
      {"-99.5", plus100, "-0+99.5"},
      {"100", plus100, "1+00"},
      {"1234.567", StationFormat::plain, "1234.567"},
      // Not plain decimal text: written as it is.
      {"1e+22", plus, "1e+22"},
      {"1.5e-07", plus, "1.5e-07"},
      {"1.3E+0036", plus100, "1.3E+0036"},
      {"-1.0E+0040", plus, "-1.0E+0040"},
      {"+Inf", plus, "+Inf"},
      {"-Inf", plus, "-Inf"},
      {"Nan", plus100, "Nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(station_text(c.number, c.format), c.station);
  }
}

// What is written reads back as the digits it was made from, in both forms.
TEST(StationText, ReadsBackAsItsDigits) {
  for (const char* number : {"0.00", "5.20", "-1234.50", "987654.321", "1", "-0.05"}) {
    for (const StationFormat format : {StationFormat::plus, StationFormat::plus100}) {
      SCOPED_TRACE(number);
      double expected = 0;
      ASSERT_FALSE(read_number(number, expected).has_value());
      double value = 0;
      ASSERT_FALSE(read_station(station_text(number, format), format, value).has_value());
      EXPECT_EQ(value, expected);
      EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
  }
}

}  // namespace
}  // namespace offset_survey::batch::station_text_test
