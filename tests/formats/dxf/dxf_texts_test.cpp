// The small rules of the DXF writer, case by case: a layer's name cleaned of what DXF cannot
// hold, a text in the file's code page, a number without an exponent, and the print scale
// that sizes the text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formats/dxf/dxf_names.h"
#include "formats/dxf/dxf_scale.h"
#include "formats/dxf/dxf_sections.h"

namespace offset_survey::formats::dxf::dxf_texts_test {
namespace {

struct Case {
  std::string given;
  std::string expected;
};

TEST(DxfTexts, LayerNamesLoseWhatALayerCannotHold) {
  const Case cases[] = {
      {"Mill Road", "Mill Road"},
      {"A/B: east", "A_B_ east"},
      {"<>/\\\":;?*|=`", "____________"},
      {"tab\there", "tab_here"},
      {"  padded  ", "padded"},
      {"", "_"},
      {"M\xC3\xBChlweg", "M\xFChlweg"},  // ü is one byte of ANSI_1252
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "_\xF3"
       "d_"},  // Łódź: Ł and ź are not
      {"bad\xFF", "bad_"},
      {"a^b", "a_b"},
  };
  for (const Case& c : cases) EXPECT_EQ(layer_name(c.given), c.expected) << c.given;
}

TEST(DxfTexts, TextsKeepEveryCharacterTheyCan) {
  const Case cases[] = {
      {"P1", "P1"},
      {"M\xC3\xBChle", "M\xFChle"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "\\U+0141\xF3"
       "d\\U+017A"},
      {"a\nb\x01", "a b "},
      {"1^J", "1^ J"},
      {"\xF0\x9F\x98\x80", "?"},  // beyond U+FFFF
      {"\xC0\xAF", "??"},         // an overlong slash
  };
  for (const Case& c : cases) EXPECT_EQ(dxf_text(c.given), c.expected) << c.given;
}

TEST(DxfTexts, NumbersAreWrittenWithoutAnExponent) {
  const Case cases[] = {
      {"5e+06", "5000000"}, {"-1.25e-05", "-0.0000125"}, {"1.5e+01", "15"},
      {"0.1", "0.1"},       {"1.2345e+02", "123.45"},    {"1e+300", "1e+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed_digits(c.given), c.expected) << c.given;
}

TEST(DxfTexts, TheScaleIsTheLargestRoundOneAtWhichTheExtentFitsA3) {
  struct Scale {
    double width;
    double height;
    double n;
  };
  const Scale cases[] = {
      {30, 20, 100},
      {1500, 300, 5000},
      {0, 0, 1},
      {0.4, 0.277, 1},
      {400, 277, 1000},
      {400.001, 0, 2000},
      {10, 300, 1000},
      {300, 280, 2000},
      {250, 100, 1000},
      {0.9, 0, 2.5},
      {std::numeric_limits<double>::infinity(), 1, 1},
  };
  for (const Scale& c : cases) {
    EXPECT_EQ(print_scale(c.width, c.height), c.n) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace offset_survey::formats::dxf::dxf_texts_test
