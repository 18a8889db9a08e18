/*
 * Walks the Profile elements of an alignment and appends one LandXmlProfile for each ProfAlign,
 * with its vertices in file order. Control passes from read_profiles through read_profile and
 * read_vertex to read_curve, and a false result goes straight back up, with the fault held by the
 * ValueReader. A profile is appended only once it is read whole, but those appended before a fault
 * stay in the output.
 */
#include "formats/landxml/landxml_profiles.h"

#include <string>
#include <string_view>
#include <utility>

namespace offset_survey::formats::landxml {

namespace {

// The curve's values by its kind; a PVI has none.
bool read_curve(ValueReader& values, pugi::xml_node node, LandXmlProfileVertex& vertex) {
  const std::string_view kind = local_name(node);
  if (kind == "PVI") return true;
  if (kind == "ParaCurve") {
    vertex.kind = LandXmlVertexKind::parabola;
    return values.number(node, "length", vertex.length);
  }
  if (kind == "UnsymParaCurve") {
    vertex.kind = LandXmlVertexKind::asymmetric_parabola;
    return values.number(node, "lengthIn", vertex.length_in) &&
           values.number(node, "lengthOut", vertex.length_out);
  }
  // What is left here is CircCurve, because read_profile lets only four names through. A name
  // added there needs its own branch here, or it would be read as a circle.
  vertex.kind = LandXmlVertexKind::circle;
  return values.number(node, "radius", vertex.radius) &&
         values.optional_number(node, "length", vertex.arc_length);
}

bool read_vertex(ValueReader& values, pugi::xml_node node, LandXmlProfile& profile) {
  LandXmlProfileVertex vertex;
  vertex.line = values.line(node);
  // The curve is read only if the station and height were, so the first fault ends the vertex.
  if (!values.station_height(node, vertex.station, vertex.height) ||
      !read_curve(values, node, vertex))
    return false;
  profile.vertices.push_back(vertex);
  return true;
}

bool read_profile(ValueReader& values, pugi::xml_node node, LandXmlAlignment& out) {
  LandXmlProfile profile;
  profile.line = values.line(node);
  // Without a name attribute this is an empty string, not a fault.
  profile.name = node.attribute("name").value();
  for (const pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view kind = local_name(child);
    if (kind == "Feature") continue;
    // Refused and not skipped, since a profile lacking one of its vertices would give other
    // heights without a word.
    if (kind != "PVI" && kind != "ParaCurve" && kind != "UnsymParaCurve" && kind != "CircCurve")
      return values.fail(LandXmlProblem::unsupported_element, child,
                         std::string(kind) + ": a profile element that is not computed");
    if (!read_vertex(values, child, profile)) return false;
  }
  out.profiles.push_back(std::move(profile));
  return true;
}

}  // namespace

bool read_profiles(ValueReader& values, pugi::xml_node alignment, LandXmlAlignment& out) {
  for (const pugi::xml_node profile : alignment.children()) {
    if (!is_element(profile, "Profile")) continue;
    for (const pugi::xml_node node : profile.children()) {
      if (is_element(node, "ProfAlign") && !read_profile(values, node, out)) return false;
    }
  }
  return true;
}

}  // namespace offset_survey::formats::landxml
