// The sketch's text and numbers in memory: every byte of the book made safe XML character
// data, the round intervals of its ticks and scale bar, and their text at any magnitude.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sketch/sketch_text.h"

namespace offset_survey::sketch::sketch_text_test {
namespace {

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotCarry) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const std::string bad = "\xef\xbf\xbd";  // U+FFFD
  const Case cases[] = {
      {"plain", "P-12 oak", "P-12 oak"},
      {"markup", "<b a=\"1\" c='2'>&amp;</b>",
       "&lt;b a=&quot;1&quot; c=&apos;2&apos;&gt;&amp;amp;&lt;/b&gt;"},
      {"tab, LF and CR stay", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"other controls", std::string("a\0b\x1f\x7f", 5), "a" + bad + "b" + bad + "\x7f"},
      {"good UTF-8 of 2, 3 and 4 bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"a lone continuation byte", "a\x80z", "a" + bad + "z"},
      {"an overlong slash", "\xc0\xaf", bad + bad},
      {"an overlong 3-byte form", "\xe0\x80\xaf", bad + bad + bad},
      {"a surrogate", "\xed\xa0\x80", bad + bad + bad},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", bad + bad + bad + bad},
      {"cut short at the end", "a\xe2\x82", "a" + bad + bad},
      {"cut short by an ASCII byte", "\xe2\x82x", bad + bad + "x"},
      {"the non-characters U+FFFE and U+FFFF", "\xef\xbf\xbe\xef\xbf\xbf", bad + bad},
      {"U+FFFD itself and the last code point", "\xef\xbf\xbd\xf4\x8f\xbf\xbf",
       "\xef\xbf\xbd\xf4\x8f\xbf\xbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(xml_text(c.text), c.shown);
  }
}

TEST(XmlText, CutsAtACharacterAfterMaxBytes) {
  const std::string ellipsis = "\xe2\x80\xa6";
  EXPECT_EQ(xml_text("abcdef", 6), "abcdef");
  EXPECT_EQ(xml_text("abcdefg", 6), "abcdef" + ellipsis);
  EXPECT_EQ(xml_text("ab\xc3\xa9", 3), "ab" + ellipsis);   // é would end at byte 4
  EXPECT_EQ(xml_text("&&&", 2), "&amp;&amp;" + ellipsis);  // counted in the book's bytes
  EXPECT_EQ(xml_text("", 0), "");
}

TEST(RoundUp, IsTheLeastOneTwoOrFiveTimesAPowerOfTenNotBelow) {
  // The tick interval of a base line of `length` in at most 15 parts.
  struct Case {
    double length;
    std::int64_t digits;
    int exponent;
  };
  const Case cases[] = {
      {500, 5, 1},
      {499.9, 5, 1},
      {750, 5, 1},
      {750.1, 1, 2},
      {300, 2, 1},
      {15, 1, 0},
      {15.1, 2, 0},
      {1, 1, -1},
      {0.0029, 2, -4},
      {1e6, 1, 5},
      {1.4e300, 1, 299},
      // A fifteenth below the least double is still exact as digits and exponent.
      {4.9e-324, 5, -325},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const RoundLength interval = round_up(static_cast<Ext>(c.length) / 15);
    EXPECT_EQ(interval.digits, c.digits);
    EXPECT_EQ(interval.exponent, c.exponent);
  }
}

TEST(RoundDown, IsTheGreatestOneTwoOrFiveTimesAPowerOfTenNotAbove) {
  struct Case {
    long double most;
    std::int64_t digits;
    int exponent;
  };
  // The last is below the least normal double: still exact as digits and exponent.
  const Case cases[] = {
      {171.4L, 1, 2}, {200, 2, 2},    {499.9L, 2, 2},     {500, 5, 2},        {999, 5, 2},
      {1000, 1, 3},   {0.03L, 2, -2}, {2.5e299L, 2, 299}, {1e-320L, 1, -320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.most));
    const RoundLength length = round_down(c.most);
    EXPECT_EQ(length.digits, c.digits);
    EXPECT_EQ(length.exponent, c.exponent);
  }
}

// A length stays a few characters whatever its size, and says its unit: the scale bar of a
// book with a point at 1e300 once had a 300-digit label.
TEST(LengthText, IsShortAndNamesItsUnitAtAnyMagnitude) {
  struct Case {
    RoundLength length;
    const char* text;
  };
  const Case cases[] = {
      {{25, 1}, "250 m"},
      {{5, 2}, "500 m"},
      {{999, 0}, "999 m"},
      {{1, 3}, "1 km"},
      {{1000, 0}, "1 km"},  // trailing zeros are taken as the power
      {{15, 2}, "1.5 km"},
      {{75, -1}, "7.5 m"},
      {{10, -1}, "1 m"},
      {{5, -4}, "0.0005 m"},
      {{1, -6}, "0.000001 m"},
      {{1, -7},
       "1\xC3\x97"
       "10\xE2\x81\xBB\xE2\x81\xB7 m"},  // 1×10⁻⁷ m
      {{1, 8}, "100000 km"},
      {{1, 9},
       "1\xC3\x97"
       "10\xE2\x81\xB6 km"},  // 1×10⁶ km
      {{25, 299},
       "2.5\xC3\x97"
       "10\xC2\xB2\xE2\x81\xB9\xE2\x81\xB7 km"},  // 2.5×10²⁹⁷ km
      {{0, 0}, "0 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(length_text(c.length), c.text);
  }
}

// In a unit other than the metre the number keeps that unit at every size: a plan in feet
// must not say "1.5 km" of 1500 ft. "m" is the metre, as no unit is.
TEST(LengthText, KeepsAnyOtherUnitThroughout) {
  struct Case {
    RoundLength length;
    const char* unit;
    const char* text;
  };
  const Case cases[] = {
      {{15, 2}, "ft", "1500 ft"},
      {{5, 1}, "US ft", "50 US ft"},
      {{1, 5}, "mm", "100000 mm"},
      {{1, 6},
       "mm",
       "1\xC3\x97"
       "10\xE2\x81\xB6 mm"},  // 1×10⁶ mm
      {{25, -1}, "km", "2.5 km"},
      {{5, -4}, "km", "0.0005 km"},
      {{0, 0}, "ft", "0 ft"},
      {{15, 2}, "m", "1.5 km"},
      {{15, 2}, "", "1.5 km"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(length_text(c.length, c.unit), c.text);
  }
}

TEST(StationText, RoundStationsAreExactAndSigned) {
  struct Case {
    RoundLength station;
    const char* text;
  };
  const Case cases[] = {
      {{12, 2}, "1200"},
      {{0, 1}, "0"},
      {{-5, 1}, "-50"},
      {{25, -1}, "2.5"},
      {{-15, -3}, "-0.015"},
      {{105, 3}, "105000"},
      {{999999999, 0}, "999999999"},  // nine digits before the point, no unit switch
      {{1, 9},
       "1\xC3\x97"
       "10\xE2\x81\xB9"},  // 1×10⁹
      {{-2, -7},
       "-2\xC3\x97"
       "10\xE2\x81\xBB\xE2\x81\xB7"},  // -2×10⁻⁷
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(station_text(c.station), c.text);
  }
}

TEST(StationText, OtherStationsHaveTheirDecimalsAndNoNegativeZero) {
  struct Case {
    long double station;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1120, 2, "1120.00"},
      {1517.0796326794897L, 2, "1517.08"},
      {-12.345L, 2, "-12.35"},  // the double nearest -12.345 lies beyond it
      {-0.001L, 2, "0.00"},
      {-0.0L, 2, "0.00"},
      {0.0001234L, 5, "0.00012"},
      {999999999.994L, 2, "999999999.99"},
      {1e9L, 2, "1e+09"},  // from 1e9 on, the shortest text
      {1e300L, 2, "1e+300"},
      {0.000123L, 8, "0.000123"},  // more than seven decimals: the shortest text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(station_text(c.station, c.decimals), c.text);
  }
  const RoundLength intervals[] = {{5, 1}, {1, 0}, {2, -1}, {1, -3}};
  const int decimals[] = {2, 2, 2, 4};
  for (std::size_t i = 0; i < std::size(intervals); ++i) {
    EXPECT_EQ(station_decimals(intervals[i]), decimals[i]) << i;
  }
}

}  // namespace
}  // namespace offset_survey::sketch::sketch_text_test
