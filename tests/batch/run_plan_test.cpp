// The plan of a run from its options: the book's kind, what the rows are computed along, and
// where the results go with the driver that writes them.
#include "batch/run_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace offset_survey::batch::run_plan_test {
namespace {

using enum BookKind;
using enum LineKind;
using enum OutputKind;

// Checks that plan_run derives the whole plan from the option strings alone. Each case fills a
// fresh Options, so nothing carries over from the one before, and compares the book's kind, the
// line kind, the output kind and the driver. An empty string stands for an option not given, and
// the driver is empty wherever the results are CSV. Where no plan can be made the result holds a
// string instead, which the last test reads.
struct Case {
  std::string input, layer, alignment, alignment_layer, output, format;
  BookKind book;
  LineKind lines;
  OutputKind kind;
  std::string driver;
};

TEST(RunPlan, TellsEachKindByExtensionOrByTheOptionThatAsksForIt) {
  // One extension can mean different things by its place: .dxf gives a GIS output, but as a book
  // it is read as CSV and as an alignment it is an alignment file. A layer name makes a GIS source
  // of a .dat file.
  const Case cases[] = {
      // input, layer, alignment, alignment_layer, output, format
      {"-", "", "", "", "", "", csv, base_lines, standard_output, ""},
      {"-", "", "", "", "-", "", csv, base_lines, standard_output, ""},
      {"-", "", "", "", "pegs.csv", "", csv, base_lines, csv_file, ""},
      {"-", "", "", "", "PEGS.GPKG", "", csv, base_lines, gis_file, "GPKG"},
      {"-", "", "", "", "pegs.txt", "GeoJSON", csv, base_lines, gis_file, "GeoJSON"},
      {"-", "", "", "", "pegs.gpkg", "CSV", csv, base_lines, csv_file, ""},
      {"-", "", "", "", "plan.dxf", "", csv, base_lines, gis_file, "DXF"},
      {"book.shp", "", "", "", "", "", gis, base_lines, standard_output, ""},
      {"book.dat", "points", "", "", "", "", gis, base_lines, standard_output, ""},
      {"book.dxf", "", "", "", "", "", csv, base_lines, standard_output, ""},
      {"-", "", "road.xml", "", "", "", csv, alignment_file, standard_output, ""},
      {"-", "", "road.dxf", "", "", "", csv, alignment_file, standard_output, ""},
      {"-", "", "plan.gpkg", "", "", "", csv, gis_alignment, standard_output, ""},
      {"-", "", "plan.dat", "bases", "", "", csv, gis_alignment, standard_output, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " " + c.alignment + " " + c.output + " " + c.format);
    Options options;
    options.input = c.input;
    options.layer = c.layer;
    options.alignment = c.alignment;
    options.alignment_layer = c.alignment_layer;
    options.output = c.output;
    options.format = c.format;
    const auto planned = plan_run(options);
    ASSERT_TRUE(std::holds_alternative<RunPlan>(planned));
    const RunPlan& plan = std::get<RunPlan>(planned);
    EXPECT_EQ(plan.book, c.book);
    EXPECT_EQ(plan.lines, c.lines);
    EXPECT_EQ(plan.output, c.kind);
    EXPECT_EQ(plan.driver, c.driver);
  }
}

// Just the first 40 characters are compared, so the rest of the message may change freely.
TEST(RunPlan, AnOutputOfNoKnownExtensionNeedsItsFormat) {
  Options options;
  options.output = "pegs.txt";
  const auto planned = plan_run(options);
  ASSERT_TRUE(std::holds_alternative<std::string>(planned));
  EXPECT_EQ(std::get<std::string>(planned).substr(0, 40),
            "cannot tell the format from the file's e");
}

}  // namespace
}  // namespace offset_survey::batch::run_plan_test
