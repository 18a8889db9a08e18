// The numbers of a GIS file reach the computation as the very doubles the file holds, real
// fields and coordinates alike, through the real binary. The values are those whose
// shortest correctly rounded digits our own reader, which rounds twice, would take back as
// a neighbour.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/book_runs.h"
#include "support/temp_files.h"

#include "geometry/fp_env.h"
#include "numbers/number_text.h"
#include "support/doubles.h"

namespace offset_survey::testing::gis_values_test {
namespace {

// std::to_chars' shortest digits: correctly rounded, so they name the double exactly to any
// reader that rounds once, GDAL's among them.
std::string shortest(double value) {
  std::array<char, 32> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return {digits.data(), end};
}

bool misread_as_shortest(double value) {
  const RealValue read = read_real_number(shortest(value));
  return read.value != value;
}

// Coordinates within ±1e7 whose shortest digits our reader misreads, found from a fixed
// seed, after the one a user met: 5061836.569526223, read as 5061836.5695262235.
std::vector<double> misread_values(std::size_t count) {
  std::vector<double> values = {0x1.34f3324731e1dp+22};
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> within(-1e7, 1e7);
  while (values.size() < count) {
    const double value = within(random);
    if (misread_as_shortest(value)) values.push_back(value);
  }
  return values;
}

// A GeoJSON layer of points in EPSG:25832 (so not taken for degrees), the coordinates
// written easting first as GeoJSON has them.
std::string geojson(const std::vector<double>& values) {
  std::ostringstream text;
  text << R"({"type":"FeatureCollection",)"
       << R"("crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::25832"}},)"
       << R"("features":[)";
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    if (i > 0) text << ',';
    const std::string a = shortest(values[i]);
    const std::string b = shortest(values[i + 1]);
    text << R"({"type":"Feature","properties":{"chainage":)" << a << R"(,"offset":)"
         << shortest(std::fabs(values[i + 1])) << R"(,"side":"right"},)"
         << R"("geometry":{"type":"Point","coordinates":[)" << b << ',' << a << "]}}";
  }
  text << "]}\n";
  return text.str();
}

// The fields of the output's rows after the header, each row split at commas.
std::vector<std::vector<std::string>> rows_of(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

// The output's shortest text read back by the program's own reader: the double computed.
void expect_bits(const std::string& text, double expected) {
  const RealValue read = read_real_number(text);
  EXPECT_TRUE(read.valid) << text;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(read.value), std::bit_cast<std::uint64_t>(expected))
      << text << " is " << hex(read.value) << ", the file holds " << hex(expected);
}

// On the base line from (0, 0) to (1, 0) of measured length 1, x is the chainage and y the
// offset without a rounding, and back: so the computed numbers show the values read.
TEST(GisValues, RealFieldsAndCoordinatesReachTheComputationBitForBit) {
  fp::set_run_environment();  // the reader's own, as the program sets it
  const std::vector<double> values = misread_values(40);
  for (const double value : values) ASSERT_TRUE(misread_as_shortest(value)) << shortest(value);
  TempFolder folder;
  const std::string book = folder / "book.geojson";
  write_file(book, geojson(values));
  const std::string base = "--base=0,0,1,0,1";

  const ProgramRun forward = run_batch({base, book, "--columns", "x,y", "--shortest"});
  ASSERT_EQ(forward.err, "");
  ASSERT_EQ(forward.status, 0);
  const auto computed = rows_of(forward.out);
  ASSERT_EQ(computed.size(), values.size() / 2);
  for (std::size_t row = 0; row < computed.size(); ++row) {
    expect_bits(computed[row].at(0), values[2 * row]);
    expect_bits(computed[row].at(1), std::fabs(values[2 * row + 1]));
  }

  const ProgramRun inverse =
      run_batch({base, "--inverse", book, "--columns", "chainage,offset", "--shortest"});
  ASSERT_EQ(inverse.err, book +
                             ":1: warning: computed values replace the book's own columns "
                             "'chainage', 'offset' and 'side'\n");
  ASSERT_EQ(inverse.status, 0);
  const auto measured = rows_of(inverse.out);
  ASSERT_EQ(measured.size(), values.size() / 2);
  for (std::size_t row = 0; row < measured.size(); ++row) {
    expect_bits(measured[row].at(0), values[2 * row]);
    expect_bits(measured[row].at(1), std::fabs(values[2 * row + 1]));
  }
}

}  // namespace
}  // namespace offset_survey::testing::gis_values_test
