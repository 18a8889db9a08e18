// Where the children of each CoordGeom element lie in a LandXML text, found by a scan of its
// markup alone (tags with their quoted attribute values, comments, CDATA sections,
// processing instructions), so that a file's geometry can be parsed a few hundred elements
// at a time rather than as one tree of the whole file.
//
// The scan checks nothing a parser checks. Where it cannot be sure of the structure (a
// DOCTYPE, a tag, comment or section left open, end tags that do not balance, a CoordGeom
// within another) it gives nothing, and the caller parses the whole text, which then says
// what is wrong.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_GEOMETRY_SCAN_H
#define OFFSET_SURVEY_FORMATS_LANDXML_GEOMETRY_SCAN_H

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace offset_survey::formats {

// One CoordGeom element with content (an empty one, <CoordGeom/>, has none to give).
struct GeometryContent {
  std::size_t name = 0;   // the offset of the start tag's name, just after its '<'
  std::size_t begin = 0;  // the content: just after the start tag
  std::size_t end = 0;    // up to the end tag's '<'
  // Just after each element at the content's top level, in order: the places where the
  // content can be cut between whole elements.
  std::vector<std::size_t> child_ends;
};

//   "<a><CoordGeom><Line/> <Curve x='>'></Curve></CoordGeom></a>"
//     -> one: begin 14, end 43, child_ends {21, 43}
//   "<!DOCTYPE a><a/>" -> nothing
std::optional<std::vector<GeometryContent>> scan_geometry(std::string_view text);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_GEOMETRY_SCAN_H
