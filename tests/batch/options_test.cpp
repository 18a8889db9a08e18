// The field-book program's readings of option values.
#include "batch/options.h"

#include <gtest/gtest.h>

#include <string>

namespace offset_survey::batch::options_test {
namespace {

// Checks how the text of one option becomes a value. Each reader returns a variant that holds
// either the typed value or a string with the problem, and gives no other sign of failure. The
// tests take the side they expect with std::get, which throws if the other side is held, so a
// reading gone wrong fails the test there. Only read_base has its problem texts compared in full;
// for the other readers it is enough that a string is held.
TEST(ReadBase, FourOrFiveNumbers) {
  const auto base = std::get<BaseOption>(read_base("1000,2000,1300,2400,499.9"));
  EXPECT_EQ(base.xA, 1000);
  EXPECT_EQ(base.yB, 2400);
  EXPECT_EQ(base.measuredLengthAB, 499.9);
  EXPECT_FALSE(std::get<BaseOption>(read_base("0,0,3,4")).measuredLengthAB.has_value());

  struct Case {
    const char* text;
    const char* problem;
  };
  // The value -0 equals 0, so it is told as a zero length and not as a negative one. 1e5120 has
  // the form of a number but no finite double, so it is called infinite, while 5m is not a number
  // at all.
  const Case bad[] = {
      {"1,2,3", "give XA,YA,XB,YB or XA,YA,XB,YB,LENGTH"},
      {"1,2,3,4,5,6", "give XA,YA,XB,YB or XA,YA,XB,YB,LENGTH"},
      {"1,2,,4", "XB empty: ''"},
      {"1,2,3,4,5m", "LENGTH not a number: '5m'"},
      {"1,2,1,2", "zero-length base line: A and B are the same point"},
      {"1,2,3,4,0", "zero-length base line: LENGTH is 0"},
      {"1,2,3,4,-0", "zero-length base line: LENGTH is 0"},
      {"1,2,3,4,-5", "LENGTH is negative: '-5'"},
      {"1,2,3,4,1e5120", "LENGTH is infinite: '1e5120'"},
      {"-,2,3,4", "XA not a number: '-'"},
      // Shown as every other quoted text is: control bytes as \xhh, quotes behind a backslash.
      {"1,2,3,4\x1b[2J", "YB not a number: '4\\x1b[2J'"},
      {"1,2,3,4,5'", "LENGTH not a number: '5\\''"},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(std::get<std::string>(read_base(c.text)), c.problem) << c.text;
  }
}

TEST(ReadTolerance, ARatio) {
  const Tolerance tolerance = std::get<Tolerance>(read_tolerance("1:1000"));
  EXPECT_EQ(tolerance.difference, 1);
  EXPECT_EQ(tolerance.per, 1000);
  EXPECT_EQ(std::get<Tolerance>(read_tolerance("0:1")).difference, 0);
  // A difference of 0 is accepted above, but a 0 after the colon is not.
  for (const char* bad : {"0.001", "1:0", "-1:100", "1:x", "1:2:3", ":", "1:1e5120"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(read_tolerance(bad))) << bad;
  }
}

TEST(ReadScaleFactor, AFiniteNumberAboveZero) {
  EXPECT_EQ(std::get<double>(read_scale_factor("0.9996")), 0.9996);
  EXPECT_EQ(std::get<double>(read_scale_factor(" 1e0 ")), 1);
  // Far below the normal doubles, yet it rounds to the smallest subnormal and not to 0, so it
  // still counts as above zero.
  EXPECT_EQ(std::get<double>(read_scale_factor("4e-324")), 4e-324);
  for (const char* bad : {"", "x", "-", "0", "-0", "-1", "1e5120", "1e309", "1:1"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(read_scale_factor(bad))) << bad;
  }
}

TEST(ReadStationFormat, ThreeWordsInAnyCase) {
  EXPECT_EQ(std::get<StationFormat>(read_station_format("plain")), StationFormat::plain);
  EXPECT_EQ(std::get<StationFormat>(read_station_format("Plus")), StationFormat::plus);
  EXPECT_EQ(std::get<StationFormat>(read_station_format("PLUS100")), StationFormat::plus100);
  // A leading blank is refused here, though the scale factor allows one.
  for (const char* bad : {"", "plus10", "plus1000", "+", " plus", "feet"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(read_station_format(bad))) << bad;
  }
}

TEST(ReadDelimiterAndColumns, TheForms) {
  EXPECT_EQ(std::get<char>(read_delimiter(",")), ',');
  EXPECT_EQ(std::get<char>(read_delimiter(";")), ';');
  EXPECT_EQ(std::get<char>(read_delimiter("tab")), '\t');
  EXPECT_EQ(std::get<char>(read_delimiter("TAB")), '\t');
  EXPECT_EQ(std::get<char>(read_delimiter("\t")), '\t');
  for (const char* bad : {"", "|", ",,", "\"", "space"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(read_delimiter(bad))) << bad;
  }
  EXPECT_EQ(std::get<std::vector<std::string>>(read_column_list("point, x,y")),
            (std::vector<std::string>{"point", "x", "y"}));
  EXPECT_TRUE(std::holds_alternative<std::string>(read_column_list("point,,x")));
}

TEST(ReadOutputFormat, TheExtensionOrTheFormatNamesTheDriver) {
  struct Case {
    const char* file;
    const char* format;
    const char* driver;
  };
  // A given format wins over the extension: plan.gpkg with CSV has the empty driver, which is how
  // plain CSV shows.
  const Case cases[] = {
      {"plan.gpkg", "", "GPKG"},      {"dir.v2/PLAN.GeoJSON", "", "GeoJSON"},
      {"plan.fgb", "", "FlatGeobuf"}, {"plan.SHP", "", "ESRI Shapefile"},
      {"plan.kml", "", "KML"},        {"plan.dxf", "", "DXF"},
      {"plan.csv", "", ""},           {"plan.gpkg", "CSV", ""},
      {"plan.out", "GML", "GML"},
  };
  for (const Case& c : cases) {
    const auto read = read_output_format(c.file, c.format);
    ASSERT_TRUE(std::holds_alternative<OutputFormat>(read)) << c.file;
    EXPECT_EQ(std::get<OutputFormat>(read).driver, c.driver) << c.file;
  }
  // The extension is that of the last path component, so dir.gpkg/plan has none.
  for (const char* file : {"plan", "plan.gpkg.bak", "dir.gpkg/plan", ".gpkg/"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(read_output_format(file, ""))) << file;
  }
}

}  // namespace
}  // namespace offset_survey::batch::options_test
