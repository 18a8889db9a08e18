// One element of a LandXML alignment made into parts of an alignment, checked against
// itself: a line's two points are apart, an arc's radius and End agree with its Start and
// Center and it turns as landxml_arc_sweep.h decides, a spiral's End follows from its Start,
// PI, length and radii. An element's own
// length that the geometry does not bear out is a warning. Part of the alignment file reader
// (formats/alignment_file.h); not for use on its own.
//
// Axes and signs as in geometry/alignment_element.h: x north, y east; rot="ccw" turns left
// (positive curvature), rot="cw" right.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_ELEMENTS_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_ELEMENTS_H

#include <string_view>
#include <variant>
#include <vector>

#include "formats/alignment_file.h"
#include "formats/landxml/landxml.h"
#include "formats/landxml/landxml_tolerance.h"
#include "geometry/alignment.h"

namespace offset_survey::formats::landxml {

struct BuiltElement {
  std::vector<AlignmentPart> parts;  // one, or an IrregularLine's straight pieces
  PlanPoint start;                   // where the file starts it
  PlanPoint end;                     // where its geometry ends
};

using ElementBuild = std::variant<BuiltElement, AlignmentFileError>;

// The element's name in the file: "Line", "Curve", "Spiral" or "IrregularLine".
std::string_view kind_name(const LandXmlElement& element);

// The parts of `element`, or the fault that stops it, at the element's line; warnings are
// added to `warnings`.
//   Curve rot="ccw", Start (0, 0), Center (0, -100), End (100, -100) -> one arc of length
//   50*pi and curvature +0.01, heading north at its start and ending 100 north and west
ElementBuild build_element(const LandXmlElement& element, const Tolerance& tolerance,
                           std::vector<AlignmentWarning>& warnings);

}  // namespace offset_survey::formats::landxml

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_ELEMENTS_H
