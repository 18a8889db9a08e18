/*
 * Writes an alignment's start station and station equations as the values a GIS layer keeps, and
 * reads them back from a layer's line. Writing joins the equations into one text of "; "-separated
 * pairs; reading cuts that text up again and hands the pairs to landxml::place_equations. The
 * start station has to be settled first when reading, since the equations are placed against it. A
 * text that does not parse comes back as a fault at the feature's line.
 */
#include "formats/gis/gis_stations.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/landxml/landxml_stations.h"
#include "formats/landxml/landxml_tolerance.h"
#include "numbers/number_text.h"
#include "numbers/result_format.h"

namespace offset_survey::formats {

namespace {

// Blank text returns early: substr given npos as its start would throw.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number of the field's text, read as a book's number is.
std::optional<double> number_of(std::string_view text) {
  const RealValue read = read_real_number(trimmed(text));
  if (!read.valid || read.trap) return std::nullopt;
  return read.value;
}

AlignmentFileError fault(const GisLine& line, std::string message) {
  return AlignmentFileError{line.line, std::move(message)};
}

// "INTERNAL:AHEAD; ..." as equations at the feature's line.
std::optional<AlignmentFileError> parse_equations(const GisLine& line,
                                                  std::vector<LandXmlStationEquation>& parsed) {
  // A trailing ";" is accepted, as only blanks are left after it, but an empty piece between two
  // is a fault: "1050:2000;;1230:1300" fails at its second piece.
  std::string_view rest = line.equations;
  while (!trimmed(rest).empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view one = trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const std::size_t colon = one.find(':');
    const auto internal = number_of(one.substr(0, colon));
    const auto ahead =
        colon == std::string_view::npos ? std::nullopt : number_of(one.substr(colon + 1));
    if (!internal || !ahead) {
      return fault(line, "equations: '" + std::string(one) +
                             "' is not INTERNAL:AHEAD, two numbers (\"1050:2000; 1230:1300\")");
    }
    parsed.push_back({line.line, *internal, *ahead, std::nullopt});
  }
  return std::nullopt;
}

}  // namespace

GisStations gis_stations(const AlignmentDefinition& definition) {
  GisStations stations{true, definition.start_station, {}};
  for (const StationEquation& equation : definition.equations) {
    if (!stations.equations.empty()) stations.equations += "; ";
    // The internal station ignores earlier equations: with start 1000, an equation 230 along is
    // 1230 whatever the ones before it make of the station.
    const double internal = static_cast<double>(definition.start_station + equation.distance);
    stations.equations += format_shortest(internal).view();
    stations.equations += ':';
    stations.equations += format_shortest(equation.ahead).view();
  }
  return stations;
}

std::optional<AlignmentFileError> read_gis_stations(const GisLine& line, AlignmentDefinition& built,
                                                    std::vector<AlignmentWarning>& warnings) {
  // A blank start station leaves the one already in `built`, and the equations are then placed
  // from that.
  if (!trimmed(line.start_station).empty()) {
    const auto start = number_of(line.start_station);
    if (!start) {
      return fault(line, "start_station: not a number: '" + line.start_station + "'");
    }
    built.start_station = *start;
  }
  std::vector<LandXmlStationEquation> equations;
  if (auto wrong = parse_equations(line, equations)) return wrong;
  if (equations.empty()) return std::nullopt;
  const landxml::Tolerance tolerance(LinearUnit::meter);
  return landxml::place_equations(equations, built.start_station, {"equations", ""}, tolerance,
                                  built, warnings);
}

}  // namespace offset_survey::formats
