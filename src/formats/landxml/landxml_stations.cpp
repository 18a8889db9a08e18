/*
 * Places station equations along a built alignment, then compares the stations and length written
 * in the file with what the geometry gives. place_equations turns internal stations into
 * distances, sorts them and counts the station forward from one equation to the next, filling the
 * equations and marks of `built`. check_given_stations reads those equations, so it must run after
 * them. A misplaced or repeated equation stops the work with an error, while a value that merely
 * disagrees adds a warning.
 */
#include "formats/landxml/landxml_stations.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/landxml/landxml_elements.h"
#include "geometry/stationing.h"

namespace offset_survey::formats::landxml {

namespace {

// `given` points into the caller's equations, which must outlive the sorting and counting.
struct Placed {
  Ext distance = 0;
  const LandXmlStationEquation* given = nullptr;
};

// Each equation's distance along, checked to lie strictly inside the alignment, in the
// file's order.
std::variant<std::vector<Placed>, AlignmentFileError> distances_of(
    std::span<const LandXmlStationEquation> given, double sta_start, const EquationNames& names,
    const Tolerance& tolerance, Ext length) {
  std::vector<Placed> placed;
  for (const LandXmlStationEquation& equation : given) {
    // Widened before the subtraction, so that the distance is not first rounded to a double.
    const Ext distance = static_cast<Ext>(equation.sta_internal) - sta_start;
    // With a start of 1000 and a length of 100, 1050 gives 50 and passes, while 1000 and 1100 fall
    // on the ends and are refused. Written as a negation so that a NaN is refused too.
    if (!(distance > 0 && distance < length))
      return error_at(equation.line, std::string(names.subject) + ": " +
                                         std::string(names.internal) +
                                         file_value(equation.sta_internal) +
                                         " is not inside the alignment (" + file_value(sta_start) +
                                         " to " + tolerance.computed(sta_start + length) + ")");
    placed.push_back({distance, &equation});
  }
  return placed;
}

}  // namespace

std::optional<AlignmentFileError> place_equations(const LandXmlAlignment& given,
                                                  const Tolerance& tolerance,
                                                  AlignmentDefinition& built,
                                                  std::vector<AlignmentWarning>& warnings) {
  // The name ends in a space because the messages append the value directly to it.
  return place_equations(given.equations, given.sta_start, {"StaEquation", "staInternal "},
                         tolerance, built, warnings);
}

std::optional<AlignmentFileError> place_equations(std::span<const LandXmlStationEquation> given,
                                                  double sta_start, const EquationNames& names,
                                                  const Tolerance& tolerance,
                                                  AlignmentDefinition& built,
                                                  std::vector<AlignmentWarning>& warnings) {
  auto distances = distances_of(given, sta_start, names, tolerance, built.alignment.length());
  if (const auto* fault = std::get_if<AlignmentFileError>(&distances)) return *fault;
  auto& placed = std::get<std::vector<Placed>>(distances);
  // Stable, so that of two equations at one distance the later in the file is the one reported as
  // the second.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
  // The station back counts on from the start, or from the equation before.
  Ext from = 0;
  // From a start of 1000, equations at internal 1050 ahead 2000 and internal 1080 ahead 3000 get
  // the stations back 1050 and 2000 + (80 - 50) = 2030.
  Ext station = sta_start;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const LandXmlStationEquation& equation = *placed[i].given;
    // After the sort equal distances are neighbours, so looking at the one before finds any
    // repeat. The comparison is exact, without the tolerance. Equations already added to `built`
    // stay there when this fault is returned.
    if (i > 0 && placed[i].distance == placed[i - 1].distance)
      return error_at(equation.line, std::string(names.subject) + ": a second equation at " +
                                         std::string(names.internal) +
                                         file_value(equation.sta_internal));
    const Ext back = station + (placed[i].distance - from);
    built.equations.push_back({placed[i].distance, equation.sta_ahead});
    built.marks.push_back({equation.line, static_cast<double>(back), equation.sta_ahead});
    // staBack is optional and only checked: the mark keeps the counted station, whatever the file
    // says.
    if (equation.sta_back && tolerance.exceeded_by(*equation.sta_back - back))
      warnings.push_back({equation.line, tolerance.disagreement(names.subject, "staBack",
                                                                *equation.sta_back, back)});
    from = placed[i].distance;
    station = equation.sta_ahead;
  }
  return std::nullopt;
}

void check_given_stations(const LandXmlAlignment& given, const std::vector<Ext>& element_starts,
                          const AlignmentDefinition& built, const Tolerance& tolerance,
                          std::vector<AlignmentWarning>& warnings) {
  const Ext length = built.alignment.length();
  // Built from the equations in increasing distance, as place_equations leaves them, and from the
  // start station.
  const Stationing stations(built.start_station, built.equations, length);
  for (std::size_t i = 0; i < given.elements.size(); ++i) {
    const LandXmlElement& element = given.elements[i];
    // element_starts is read by the element's index, so it needs an entry for each element, in the
    // same order. An element without a staStart is passed over.
    if (!element.sta_start ||
        stations.agrees(element_starts[i], *element.sta_start, tolerance.limit()))
      continue;
    warnings.push_back(
        {element.line, tolerance.disagreement(kind_name(element), "staStart", *element.sta_start,
                                              stations.station_at(element_starts[i]).station)});
  }
  // The length is compared with the geometry alone; equations change stations, not distances.
  if (given.length && tolerance.exceeded_by(*given.length - length))
    warnings.push_back(
        {given.line, tolerance.disagreement("Alignment", "length", *given.length, length)});
}

}  // namespace offset_survey::formats::landxml
