// The sketch's text and numbers in memory: every byte of the book made safe XML character
// data, and the round intervals of its ticks and scale bar.
#include <gtest/gtest.h>

#include <string>

#include "batch/sketch_text.h"

namespace offset_survey::batch {
namespace {

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotCarry) {
  struct Case {
    const char* what;
    // A std::string rather than a char pointer, so that a case can hold a NUL; such a case must
    // pass its length, or the literal would end at the NUL.
    std::string text;
    std::string shown;
  };
  const std::string bad = "\xef\xbf\xbd";  // U+FFFD
  // Each byte outside a well-formed sequence expects its own U+FFFD, so the surrogate's three
  // bytes give three. U+FFFE is well-formed but barred from XML, so its three bytes together give
  // one.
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

// The ellipsis comes on top of the limit: seven bytes cut at 6 keep all six and then gain its
// three.
TEST(XmlText, CutsAtACharacterAfterMaxBytes) {
  const std::string ellipsis = "\xe2\x80\xa6";
  // A text of exactly the limit is whole and gets no ellipsis.
  EXPECT_EQ(xml_text("abcdef", 6), "abcdef");
  EXPECT_EQ(xml_text("abcdefg", 6), "abcdef" + ellipsis);
  EXPECT_EQ(xml_text("ab\xc3\xa9", 3), "ab" + ellipsis);   // é would end at byte 4
  EXPECT_EQ(xml_text("&&&", 2), "&amp;&amp;" + ellipsis);  // counted in the book's bytes
  EXPECT_EQ(xml_text("", 0), "");
}

TEST(RoundInterval, IsOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double length;
    double interval;  // of at most 15 parts
  };
  // The smallest such interval that needs no more than 15 parts is expected: 750 / 50 is exactly
  // 15 and passes, while 750.1 needs 100.
  const Case cases[] = {
      {500, 50}, {499.9, 50}, {750, 50},        {750.1, 100}, {300, 20},        {15, 1},
      {15.1, 2}, {1, 0.1},    {0.0029, 0.0002}, {1e6, 1e5},   {1.4e300, 1e299},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Compared without tolerance, so the result must be the very double that the literal, such as
    // 0.0002, reads as.
    EXPECT_EQ(round_interval(c.length, 15), c.interval);
  }
}

}  // namespace
}  // namespace offset_survey::batch
