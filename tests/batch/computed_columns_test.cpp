// The computed columns' texts as the CSV shows them, and the values a GIS field gets from
// those texts: the digits of --decimals or --shortest, a station's plus, a signed offset.
#include "batch/computed_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace offset_survey::batch::computed_columns_test {
namespace {

TEST(ComputedColumns, TextsAreTheCsvsAndValuesReadBackFromThem) {
  RowResult result;
  result.x = 1076.004;
  result.y = -0.004;
  result.station = {1234.5678, 12.5, Side::left};
  result.region = 3;
  const TextRules fixed{2, false, StationFormat::plain, false};
  const TextRules plus_signed{3, false, StationFormat::plus, true};
  const TextRules shortest{2, true, StationFormat::plus100, false};
  struct Case {
    Computed what;
    TextRules rules;
    std::string text;
    double value;
  };
  const Case cases[] = {
      {Computed::x, fixed, "1076.00", 1076},
      {Computed::y, fixed, "-0.00", -0.0},
      {Computed::x, shortest, "1076.004", 1076.004},
      {Computed::chainage, fixed, "1234.57", 1234.57},
      {Computed::chainage, plus_signed, "1+234.568", 0},  // text in a GIS field: no value
      {Computed::chainage, shortest, "12+34.5678", 0},
      {Computed::offset, fixed, "12.50", 12.5},
      {Computed::offset, plus_signed, "-12.500", -12.5},
      {Computed::side, fixed, "left", 0},
      {Computed::region, fixed, "3", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ResultText text = column_text(c.what, result, c.rules);
    EXPECT_EQ(text.view(), c.text);
    EXPECT_EQ(column_value(c.what, text.view()), c.value);
  }
}

// The longest digits there are, a negative number just under 2^120 with 15 decimals, keep
// every byte with a station's plus put in.
TEST(ComputedColumns, TheLongestStationIsWrittenWhole) {
  RowResult result;
  result.station.chainage = -std::nextafter(0x1p120, 0.0);
  const TextRules rules{15, false, StationFormat::plus, false};
  const std::string digits(format_fixed(result.station.chainage, 15).view());
  const ResultText text = column_text(Computed::chainage, result, rules);
  EXPECT_EQ(text.view(), station_text(digits, StationFormat::plus));
  EXPECT_EQ(text.size, digits.size() + 1);
}

TEST(ComputedColumns, AChainageWrittenAsAStationIsAFieldOfText) {
  EXPECT_EQ(field_kind(Computed::chainage, StationFormat::plain), formats::GisFieldKind::real);
  EXPECT_EQ(field_kind(Computed::chainage, StationFormat::plus), formats::GisFieldKind::text);
  EXPECT_EQ(field_kind(Computed::x, StationFormat::plus), formats::GisFieldKind::real);
  EXPECT_EQ(field_kind(Computed::region, StationFormat::plain), formats::GisFieldKind::integer);
}

}  // namespace
}  // namespace offset_survey::batch::computed_columns_test
