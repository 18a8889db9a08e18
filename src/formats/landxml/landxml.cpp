/*
 * Reads a LandXML text into alignments with their geometry, station equations and profiles, and
 * gives unit factors and symbols. read_landxml settles size, encoding and UTF-8 validity before
 * any XML is parsed, then tries the text in parts and falls back to one tree of the whole. Either
 * way read_document checks the root and unit, then walks down from alignments to single elements.
 * The readers share one ValueReader: each returns false at its first fault, which stops the walk,
 * and read_document takes the fault from there at the end.
 */
#include "formats/landxml/landxml.h"

#include <pugixml.hpp>

#include <iterator>
#include <string>
#include <utility>

#include "formats/landxml/landxml_parts.h"
#include "formats/landxml/landxml_profiles.h"
#include "formats/landxml/landxml_values.h"
#include "formats/landxml/xml_source.h"
#include "formats/quoted_text.h"

namespace offset_survey::formats {
namespace {

// A byte as a message shows it: "0xE9".
std::string hex_byte(char byte) {
  // The byte is made unsigned first: where char is signed, 0xE9 would be negative and index
  // outside the digits. As 233 it gives 14 and 9, "E" and "9".
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  return std::string("0x") + kDigits[value >> 4] + kDigits[value & 0xF];
}

using landxml::child_named;
using landxml::is_element;
using landxml::kParseOptions;
using landxml::LandXmlParts;
using landxml::local_name;
using landxml::ValueReader;

// A word attribute that, where given, must be `only`: what is not computed is named.
bool only_kind(ValueReader& values, pugi::xml_node element, const char* attribute,
               std::string_view only) {
  // empty() is true only for an attribute that is not there; one given as "" is compared like any
  // other word and refused. The comparison is exact, case included.
  const pugi::xml_attribute given = element.attribute(attribute);
  if (given.empty() || std::string_view(given.value()) == only) return true;
  return values.fail(LandXmlProblem::unsupported_element, element,
                     std::string(local_name(element)) + " of " + attribute + " " +
                         quoted(given.value()) + ": only " + std::string(only) + " is computed");
}

// The shape is assigned only once every value is read, so a failed element never carries a
// half-read one. The other shape readers below keep to the same rule.
bool read_line(ValueReader& values, pugi::xml_node element, LandXmlElement& out) {
  LandXmlLine line;
  if (!values.point(element, "Start", line.start) || !values.point(element, "End", line.end))
    return false;
  out.shape = line;
  return true;
}

bool read_curve(ValueReader& values, pugi::xml_node element, LandXmlElement& out) {
  // Some programs give an arc by its tangents' intersection and its radius alone. Which arc
  // that is depends on the lines either side, and a guess could place it wrongly: it is
  // said as such, not as a missing point.
  if (!child_named(element, "PI").empty() &&
      (child_named(element, "Start").empty() || child_named(element, "Center").empty()))
    return values.fail(LandXmlProblem::unsupported_element, element,
                       "Curve given by its PI alone, with no Start or Center: only an arc from "
                       "its Start about its Center is computed");
  // The checks run in this order and stop at the first that fails, so a curve with several faults
  // reports just the earliest here. Radius and PI may be left out; Start, Center and End may not.
  LandXmlCurve curve;
  if (!only_kind(values, element, "crvType", "arc") || !values.rotation(element, curve.rot) ||
      !values.optional_number(element, "radius", curve.radius) ||
      !values.point(element, "Start", curve.start) ||
      !values.point(element, "Center", curve.center) || !values.point(element, "End", curve.end) ||
      !values.optional_point(element, "PI", curve.pi))
    return false;
  out.shape = curve;
  return true;
}

// The local `length` is read only to insist that a spiral has one: read_element has already put
// the value in out.length, but there it is optional.
bool read_spiral(ValueReader& values, pugi::xml_node element, LandXmlElement& out) {
  LandXmlSpiral spiral;
  double length = 0;
  if (!only_kind(values, element, "spiType", "clothoid") || !values.rotation(element, spiral.rot) ||
      !values.number(element, "length", length) ||
      !values.radius(element, "radiusStart", spiral.radius_start) ||
      !values.radius(element, "radiusEnd", spiral.radius_end) ||
      !values.point(element, "Start", spiral.start) || !values.point(element, "PI", spiral.pi) ||
      !values.point(element, "End", spiral.end))
    return false;
  out.shape = spiral;
  return true;
}

bool read_irregular_line(ValueReader& values, pugi::xml_node element, LandXmlElement& out) {
  LandXmlIrregularLine polyline;
  const pugi::xml_node list2 = child_named(element, "PntList2D");
  const pugi::xml_node list3 = child_named(element, "PntList3D");
  if (list2.empty() && list3.empty())
    return values.fail(LandXmlProblem::missing_value, element,
                       "IrregularLine: no PntList2D or PntList3D");
  // Where both lists are given, the 2D one is read and the 3D one ignored; the dimension passed on
  // must match the list chosen.
  const bool two = !list2.empty();
  if (!values.point_list(two ? list2 : list3, two ? 2 : 3, polyline.points)) return false;
  out.shape = std::move(polyline);
  return true;
}

// One CoordGeom child into `out`; false on a fault. Feature, which describes, is skipped
// (`skipped` set).
bool read_element(ValueReader& values, pugi::xml_node node, LandXmlElement& out, bool& skipped) {
  // Feature is passed over before its attributes are looked at, so a bad staStart or length on one
  // is no fault. An element of any other unknown kind is a fault rather than skipped, so that the
  // alignment is never silently left short of a piece.
  const std::string_view kind = local_name(node);
  skipped = kind == "Feature";
  if (skipped) return true;
  out.line = values.line(node);
  if (!values.optional_number(node, "staStart", out.sta_start) ||
      !values.optional_number(node, "length", out.length))
    return false;
  if (kind == "Line") return read_line(values, node, out);
  if (kind == "Curve") return read_curve(values, node, out);
  if (kind == "Spiral") return read_spiral(values, node, out);
  if (kind == "IrregularLine") return read_irregular_line(values, node, out);
  return values.fail(LandXmlProblem::unsupported_element, node,
                     std::string(kind) + ": an alignment element that is not computed");
}

// The elements of each CoordGeom: from the tree, or from its parts where the text is read in
// parts.
bool read_geometry(ValueReader& values, LandXmlParts* parts, pugi::xml_node alignment,
                   LandXmlAlignment& out) {
  // Takes one child of a CoordGeom, from the tree or from a part alike. Text and comment nodes
  // count as success; false ends the walk.
  const auto each = [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return true;
    LandXmlElement element;
    bool skipped = false;
    if (!read_element(values, node, element, skipped)) return false;
    if (!skipped) out.elements.push_back(std::move(element));
    return true;
  };
  for (const pugi::xml_node geometry : alignment.children()) {
    if (!is_element(geometry, "CoordGeom")) continue;
    const auto children = geometry.children();
    // Used only to reserve room, so it may run high: in the tree, comments and Feature elements
    // are counted too though they add nothing. The elements of several CoordGeoms go into one
    // list, in document order.
    const std::size_t count =
        parts != nullptr
            ? parts->child_count(geometry)
            : static_cast<std::size_t>(std::distance(children.begin(), children.end()));
    out.elements.reserve(out.elements.size() + count);
    if (parts != nullptr) {
      if (!parts->for_each_child(geometry, each)) return false;
      continue;
    }
    for (const pugi::xml_node node : children)
      if (!each(node)) return false;
  }
  // This also refuses an alignment whose CoordGeoms hold nothing but Feature elements.
  if (out.elements.empty())
    return values.fail(LandXmlProblem::no_geometry, alignment,
                       "Alignment " + quoted(out.name) + ": no Line, Curve, Spiral or " +
                           "IrregularLine in a CoordGeom");
  return true;
}

// Only staBack may be missing without a fault. The equation is appended once all of it is read.
bool read_equation(ValueReader& values, pugi::xml_node node, LandXmlAlignment& out) {
  LandXmlStationEquation equation;
  equation.line = values.line(node);
  if (!only_kind(values, node, "staIncrement", "increasing") ||
      !values.number(node, "staInternal", equation.sta_internal) ||
      !values.number(node, "staAhead", equation.sta_ahead) ||
      !values.optional_number(node, "staBack", equation.sta_back))
    return false;
  out.equations.push_back(equation);
  return true;
}

bool read_alignment(ValueReader& values, LandXmlParts* parts, pugi::xml_node node,
                    LandXmlAlignment& out) {
  out.line = values.line(node);
  // A missing name reads as an empty string, not as a fault. It is set before read_geometry, whose
  // message quotes it.
  out.name = node.attribute("name").value();
  if (!values.number(node, "staStart", out.sta_start) ||
      !values.optional_number(node, "length", out.length) ||
      !read_geometry(values, parts, node, out))
    return false;
  // Equations are taken from the Alignment's direct children after its geometry, so a fault in the
  // geometry is the one reported where both have one.
  for (const pugi::xml_node child : node.children())
    if (is_element(child, "StaEquation") && !read_equation(values, child, out)) return false;
  return landxml::read_profiles(values, node, out);
}

bool read_alignments(ValueReader& values, LandXmlParts* parts, pugi::xml_node root,
                     LandXmlDocument& out) {
  for (const pugi::xml_node group : root.children()) {
    if (!is_element(group, "Alignments")) continue;
    for (const pugi::xml_node node : group.children()) {
      if (!is_element(node, "Alignment")) continue;
      // The alignment is added first and filled in place, so after a fault the last one in the
      // list may be incomplete.
      out.alignments.emplace_back();
      if (!read_alignment(values, parts, node, out.alignments.back())) return false;
    }
  }
  if (out.alignments.empty())
    return values.fail(LandXmlProblem::no_alignment, root, "LandXML: no Alignment in Alignments");
  return true;
}

// The document's structure once it is parsed: a LandXML root and no document type.
bool check_structure(ValueReader& values, const pugi::xml_document& document) {
  // pugixml drops a DOCTYPE unless told to keep it, so this check rests on the parse options doing
  // so. It comes before the root check, and so is the fault reported where both apply.
  for (const pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_doctype)
      return values.fail(LandXmlProblem::document_type, node,
                         "a DOCTYPE is not read: it could declare entities");
  }
  const pugi::xml_node root = document.document_element();
  if (local_name(root) != "LandXML")
    return values.fail(LandXmlProblem::no_landxml_root, root,
                       "the root element is " + quoted(root.name()) + ", not LandXML");
  return true;
}

// For faults met before there is a tree to read: the document in the result stays at its defaults.
LandXmlReading error_reading(LandXmlProblem problem, std::int64_t line, std::string message) {
  LandXmlReading reading;
  reading.error = LandXmlError{problem, line, std::move(message)};
  return reading;
}

LandXmlReading read_document(const pugi::xml_document& document, const LineIndex& lines,
                             LandXmlEncoding encoding, LandXmlParts* parts) {
  // `parts` is null when the tree holds the whole text; otherwise the geometry comes through it.
  ValueReader values(lines, parts);
  LandXmlReading reading;
  reading.document.encoding = encoding;
  const pugi::xml_node root = document.document_element();
  // The unit is looked up only once the root is known to be LandXML, and the points are indexed
  // before any alignment is read.
  if (check_structure(values, document) && values.unit(root, reading.document.unit)) {
    values.index_points(root);
    read_alignments(values, parts, root, reading.document);
  }
  // read_alignments' own result is not needed, as its fault is held in `values`. What was read
  // before a fault stays in the document beside the error, so a caller must look at the error
  // first.
  reading.error = values.error();
  return reading;
}

}  // namespace

// The two feet must stay apart: the US survey foot is about 0.3048006 m, and at a coordinate of
// 500 000 feet the difference comes to some 0.3 m.
double metres_per(LinearUnit unit) {
  switch (unit) {
    case LinearUnit::millimeter: return 0.001;
    case LinearUnit::centimeter: return 0.01;
    case LinearUnit::meter: return 1;
    case LinearUnit::kilometer: return 1000;
    case LinearUnit::foot: return 0.3048;
    case LinearUnit::us_survey_foot: return 1200.0 / 3937.0;
    case LinearUnit::inch: return 0.0254;
    case LinearUnit::mile: return 1609.344;
  }
  // Reached only by a value that is none of the enumerators. With no default case, a compiler can
  // warn when a new unit lacks its line here.
  return 1;
}

std::string_view unit_symbol(LinearUnit unit) {
  switch (unit) {
    case LinearUnit::millimeter: return "mm";
    case LinearUnit::centimeter: return "cm";
    case LinearUnit::meter: return "m";
    case LinearUnit::kilometer: return "km";
    case LinearUnit::foot: return "ft";
    case LinearUnit::us_survey_foot: return "US ft";
    case LinearUnit::inch: return "in";
    case LinearUnit::mile: return "mi";
  }
  // Falls back to metres, as metres_per does, so that factor and symbol agree.
  return "m";
}

std::optional<LandXmlError> landxml_size_refusal(std::uint64_t size) {
  if (size <= kMaxLandXmlBytes) return std::nullopt;
  return LandXmlError{LandXmlProblem::too_large, 0,
                      "the file has " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(kMaxLandXmlBytes) + " read"};
}

LandXmlReading read_landxml(std::string bytes) {
  if (auto refusal = landxml_size_refusal(bytes.size())) return {{}, std::move(refusal)};
  const EncodingDeclaration declared = declared_encoding(bytes);
  if (declared.encoding == DeclaredEncoding::other)
    return error_reading(
        LandXmlProblem::unsupported_encoding, 1,
        "the encoding " + quoted(declared.name) + " is not read: only UTF-8 and ISO-8859-1 are");
  // ISO-8859-1 has a character for every byte, so its converted text skips the UTF-8 check below.
  const bool latin1 = declared.encoding == DeclaredEncoding::iso_8859_1;
  // The text is taken over, not copied, so that a large file is held once, not twice, while
  // it is read; parsed whole, it is parsed where it lies.
  std::string text = latin1 ? latin1_to_utf8(bytes) : std::move(bytes);
  bytes = std::string();  // NOLINT(bugprone-use-after-move): emptied for good, not read
  // Built on the converted text, because the offsets looked up in it count there: an "é" is one
  // byte in ISO-8859-1 and two in UTF-8. It also has to come before the in-place parse, which
  // writes into the buffer.
  const LineIndex lines(text);
  // Bytes that are no UTF-8 would pass through to names and messages as they are.
  if (const std::size_t bad = latin1 ? std::string_view::npos : first_invalid_utf8(text);
      bad != std::string_view::npos)
    return error_reading(LandXmlProblem::invalid_utf8,
                         lines.line_of(static_cast<std::ptrdiff_t>(bad)),
                         "a byte that is not UTF-8 (" + hex_byte(text[bad]) +
                             "), in a file read as UTF-8: save it as UTF-8, or declare its "
                             "encoding, e.g. encoding=\"ISO-8859-1\"");
  const LandXmlEncoding encoding = latin1 ? LandXmlEncoding::iso_8859_1 : LandXmlEncoding::utf8;
  // In parts where it can be, so that the tree of a long alignment is never held whole; the
  // whole text where a part does not parse, which then says why.
  if (auto parts = LandXmlParts::open(text)) {
    // This reading, with or without an error, stands only if rest_parses() agrees; otherwise it is
    // dropped and the text is read again whole. The text must therefore still be unchanged at that
    // point.
    LandXmlReading reading = read_document(parts->skeleton(), lines, encoding, parts.get());
    if (parts->rest_parses()) return reading;
  }
  // The tree's names and values point into `text`, which must outlive it. The encoding is given
  // outright, since the declaration may still say ISO-8859-1 though the bytes are UTF-8 by now,
  // and following it would convert them twice.
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer_inplace(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed)
    return error_reading(LandXmlProblem::malformed_xml, lines.line_of(parsed.offset),
                         std::string("malformed XML: ") + parsed.description());
  return read_document(document, lines, encoding, nullptr);
}

}  // namespace offset_survey::formats
