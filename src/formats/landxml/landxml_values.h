// The values inside a LandXML file's elements, read where they stand: numbers, radii,
// rotations, points (given as text or by pntRef) and the linear unit. The first fault read
// is kept, with its line, and every reader after it still returns (false) without reading.
// Part of the LandXML reader (formats/landxml/landxml.h); not for use on its own.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_VALUES_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_VALUES_H

#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/landxml/landxml.h"
#include "formats/landxml/xml_source.h"

namespace offset_survey::formats::landxml {

// The element's name without any namespace prefix. "lx:Alignment" -> "Alignment"
std::string_view local_name(pugi::xml_node node);
// Whether `node` is an element of `local` name.
bool is_element(pugi::xml_node node, std::string_view local);
// The first child element of `local` name, or an empty node.
pugi::xml_node child_named(pugi::xml_node parent, std::string_view local);

// Where a node lies in the file, for a document that is not the file's whole text.
class NodeOffsets {
 public:
  virtual ~NodeOffsets() = default;
  virtual std::ptrdiff_t offset_of(pugi::xml_node node) const = 0;
};

class ValueReader {
 public:
  // `offsets` where the nodes read are not of one document of the whole text.
  explicit ValueReader(const LineIndex& lines, const NodeOffsets* offsets = nullptr)
      : lines_(&lines), offsets_(offsets) {}

  std::int64_t line(pugi::xml_node node) const {
    return lines_->line_of(offsets_ != nullptr ? offsets_->offset_of(node) : node.offset_debug());
  }
  // Keeps the first fault only; returns false, so that a reader can end with it.
  bool fail(LandXmlProblem problem, pugi::xml_node at, std::string message);
  const std::optional<LandXmlError>& error() const { return error_; }

  // Learns every named CgPoint under `root`, for pntRef.
  void index_points(pugi::xml_node root);

  // A required attribute's number.
  bool number(pugi::xml_node element, const char* attribute, double& out);
  // An attribute's number where it is given.
  bool optional_number(pugi::xml_node element, const char* attribute, std::optional<double>& out);
  // A radius: a number, or "INF" (any case) for +infinity.
  bool radius(pugi::xml_node element, const char* attribute, double& out);
  bool rotation(pugi::xml_node element, Rotation& out);
  // The point of child element `child`: required, or kept where given.
  bool point(pugi::xml_node parent, std::string_view child, LandXmlPoint& out);
  bool optional_point(pugi::xml_node parent, std::string_view child,
                      std::optional<LandXmlPoint>& out);
  // The element's own text as "station elevation": a profile's vertex.
  bool station_height(pugi::xml_node element, double& station, double& height);
  // The points of a PntList2D (`dimensions` 2) or PntList3D (3), at least two.
  bool point_list(pugi::xml_node list, int dimensions, std::vector<LandXmlPoint>& out);
  // The unit of the root's Units, meter where there is none.
  bool unit(pugi::xml_node root, LinearUnit& out);

 private:
  bool coordinates(pugi::xml_node at, std::string_view text, LandXmlPoint& out);
  bool number_text(pugi::xml_node at, std::string_view what, std::string_view text, double& out);
  bool referred_point(pugi::xml_node at, std::string_view name, LandXmlPoint& out);
  void index_group(pugi::xml_node group);

  const LineIndex* lines_;
  const NodeOffsets* offsets_;
  std::optional<LandXmlError> error_;
  // A CgPoint's node by name; an empty node where two points share the name.
  std::map<std::string, pugi::xml_node, std::less<>> points_;
};

}  // namespace offset_survey::formats::landxml

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_VALUES_H
