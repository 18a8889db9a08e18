// The stations of a LandXML alignment on its built geometry: its equations placed by their
// internal stations (each strictly inside the alignment, no two at one place) with the
// station back that the geometry gives each; and the stations and length the file writes
// beside its elements checked against that count. Part of the alignment file reader
// (formats/alignment_file.h); not for use on its own.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_STATIONS_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_STATIONS_H

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/alignment_file.h"
#include "formats/landxml/landxml.h"
#include "formats/landxml/landxml_tolerance.h"
#include "geometry/extended.h"

namespace offset_survey::formats::landxml {

// Fills `built`'s equations and marks from `given`'s equations, by increasing distance
// along; `built` holds its alignment and start station. A staBack that disagrees with the
// count is a warning. The fault that stops it, at the equation's line, or nothing.
//   staStart 1000, length 100, staInternal 1050 ahead 2000 -> an equation at 50 ahead 2000,
//   back 1050
std::optional<AlignmentFileError> place_equations(const LandXmlAlignment& given,
                                                  const Tolerance& tolerance,
                                                  AlignmentDefinition& built,
                                                  std::vector<AlignmentWarning>& warnings);

// How a file names an equation and its internal station in messages:
// {"StaEquation", "staInternal "} -> "StaEquation: a second equation at staInternal 1050".
struct EquationNames {
  std::string_view subject;
  std::string_view internal;
};

// The same for equations given some other way than in a LandXML alignment (the bases layer
// of a GIS file), from the start station `sta_start`.
std::optional<AlignmentFileError> place_equations(std::span<const LandXmlStationEquation> given,
                                                  double sta_start, const EquationNames& names,
                                                  const Tolerance& tolerance,
                                                  AlignmentDefinition& built,
                                                  std::vector<AlignmentWarning>& warnings);

// Warns of each element staStart, and of the alignment length, that the geometry does not
// bear out. `element_starts` holds each element's distance along `built`.
void check_given_stations(const LandXmlAlignment& given, const std::vector<Ext>& element_starts,
                          const AlignmentDefinition& built, const Tolerance& tolerance,
                          std::vector<AlignmentWarning>& warnings);

}  // namespace offset_survey::formats::landxml

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_STATIONS_H
