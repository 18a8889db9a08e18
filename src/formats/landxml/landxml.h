// LandXML alignments (LandXML 1.0 to 1.2), with their design profiles, read into plain
// values: what the file says, each value with the line it stands on, and no geometry
// evaluated. Elements are matched by their local name, whatever namespace or prefix the
// exporting program gave them. The file's bytes are taken whole; the caller reads the file,
// refusing it first by its size (`landxml_size_refusal`). Reading never throws for any
// input: a file that cannot be taken gives one error, with its line and a message that
// names what is wrong.
//
// Safety: no entity is ever expanded and nothing outside the given bytes is ever loaded.
// The parser (pugixml) expands only XML's five predefined entities and character
// references, and has no way to load an external resource; a file with a document type
// declaration, where entities would be declared, is refused outright.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace offset_survey::formats {

// The largest LandXML file read: beyond it a file is refused before any of it is read.
inline constexpr std::uint64_t kMaxLandXmlBytes = std::uint64_t{256} * 1024 * 1024;

enum class LandXmlEncoding { utf8, iso_8859_1 };

enum class LinearUnit {
  millimeter,
  centimeter,
  meter,
  kilometer,
  foot,            // the international foot, 0.3048 m
  us_survey_foot,  // 1200/3937 m
  inch,            // 0.0254 m
  mile,            // the international mile, 1609.344 m
};

// How many metres one `unit` is. meter -> 1, foot -> 0.3048
double metres_per(LinearUnit unit);
// The unit's short name, as a plan's scale bar or a message names it. us_survey_foot -> "US ft"
std::string_view unit_symbol(LinearUnit unit);

// A point as the file gives it: "northing easting [height]", the program's x and y; a
// height is read but not kept. `line` is where the point's own element stands (a point
// given by pntRef keeps the line of the element that refers to it).
struct LandXmlPoint {
  double x = 0;  // northing
  double y = 0;  // easting
  std::int64_t line = 0;
};

enum class Rotation { cw, ccw };

struct LandXmlLine {
  LandXmlPoint start;
  LandXmlPoint end;
};

// A circular arc (crvType absent or "arc").
struct LandXmlCurve {
  Rotation rot = Rotation::cw;
  std::optional<double> radius;
  LandXmlPoint start;
  LandXmlPoint center;
  LandXmlPoint end;
  std::optional<LandXmlPoint> pi;
};

// A clothoid (spiType absent or "clothoid"). A straight end's radius is "INF", given here
// as +infinity. Its length is the element's own `length`, which a spiral must give.
struct LandXmlSpiral {
  Rotation rot = Rotation::cw;
  double radius_start = 0;
  double radius_end = 0;
  LandXmlPoint start;
  LandXmlPoint pi;
  LandXmlPoint end;
};

// A polyline through two or more points (PntList2D or PntList3D; heights not kept). The
// points carry the line of the list.
struct LandXmlIrregularLine {
  std::vector<LandXmlPoint> points;
};

// One child of an alignment's CoordGeom, in the file's order.
struct LandXmlElement {
  std::int64_t line = 0;
  // The element's own staStart and length, where given, for checks against the geometry.
  std::optional<double> sta_start;
  std::optional<double> length;
  std::variant<LandXmlLine, LandXmlCurve, LandXmlSpiral, LandXmlIrregularLine> shape;
};

// A station equation: from staInternal on, the stationing reads staAhead (staIncrement
// absent or "increasing").
struct LandXmlStationEquation {
  std::int64_t line = 0;
  double sta_internal = 0;
  double sta_ahead = 0;
  std::optional<double> sta_back;
};

// A vertex of a design profile, as the file gives it: its station and height (the element's
// text, "station elevation"), and the vertical curve at it: ParaCurve's length, centred on
// the vertex; UnsymParaCurve's lengths before and after it; CircCurve's radius (signed as
// the file signs it) and length, where given.
enum class LandXmlVertexKind { pvi, parabola, asymmetric_parabola, circle };

struct LandXmlProfileVertex {
  std::int64_t line = 0;
  LandXmlVertexKind kind = LandXmlVertexKind::pvi;
  double station = 0;
  double height = 0;
  double length = 0;  // ParaCurve's
  double length_in = 0;
  double length_out = 0;
  double radius = 0;
  std::optional<double> arc_length;  // CircCurve's length
};

// A ProfAlign: one design profile of the alignment, its vertices in the file's order.
struct LandXmlProfile {
  std::int64_t line = 0;
  std::string name;
  std::vector<LandXmlProfileVertex> vertices;
};

struct LandXmlAlignment {
  std::int64_t line = 0;
  std::string name;  // UTF-8, whatever the file's encoding; empty where not given
  double sta_start = 0;
  std::optional<double> length;
  std::vector<LandXmlElement> elements;  // never empty
  std::vector<LandXmlStationEquation> equations;
  std::vector<LandXmlProfile> profiles;  // every ProfAlign of every Profile
};

struct LandXmlDocument {
  LandXmlEncoding encoding = LandXmlEncoding::utf8;
  LinearUnit unit = LinearUnit::meter;       // meter where the file gives no Units
  std::vector<LandXmlAlignment> alignments;  // never empty
};

// Why a file cannot be taken, each a rule the file breaks.
enum class LandXmlProblem {
  too_large,             // over kMaxLandXmlBytes
  unsupported_encoding,  // a declared encoding other than UTF-8 and ISO-8859-1
  malformed_xml,         // not well-formed XML; the message is the parser's
  invalid_utf8,          // bytes that are no UTF-8 in a file read as UTF-8
  document_type,         // a DOCTYPE, which could declare entities
  no_landxml_root,       // the root element is not LandXML
  no_alignment,          // no Alignment anywhere under Alignments
  unsupported_element,   // Chain, a spiral other than a clothoid, a curve other than an arc,
                         // stationing that decreases, a CoordGeom child of unknown kind
  no_geometry,           // an Alignment without CoordGeom elements
  missing_value,         // a required attribute or point element is not there
  unreadable_number,     // a number's text is not a number, or beyond the double range
  unreadable_word,       // an attribute's word not of its list, e.g. rot="left"
  unreadable_point,      // a point's text is not "northing easting [height]"
  unknown_point_name,    // a pntRef that names no CgPoint
  ambiguous_point_name,  // a pntRef that names two CgPoints
  unknown_unit,          // a linearUnit not of its system's list
};

struct LandXmlError {
  LandXmlProblem problem = LandXmlProblem::malformed_xml;
  // Where the fault stands, from 1; 0 only for too_large, which is of the file as a whole.
  std::int64_t line = 0;
  std::string message;  // e.g. "Spiral of spiType \"cubic\": only clothoids are computed"
};

struct LandXmlReading {
  LandXmlDocument document;  // complete where there is no error
  std::optional<LandXmlError> error;
};

// The refusal of a file of `size` bytes, or nothing where it may be read.
//   kMaxLandXmlBytes -> nothing   kMaxLandXmlBytes + 1 -> too_large
std::optional<LandXmlError> landxml_size_refusal(std::uint64_t size);

// The file's alignments from its bytes, in the encoding it declares (UTF-8 where it declares
// none).
//   "<LandXML><Alignments><Alignment name=\"A\" staStart=\"0\"><CoordGeom><Line>"
//   "<Start>0 0</Start><End>10 0</End></Line></CoordGeom></Alignment></Alignments></LandXML>"
//     -> one alignment "A", one line from (0, 0) to (10, 0), in metres
// The bytes are taken over and parsed where they lie, so that a large file is held once.
LandXmlReading read_landxml(std::string bytes);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_H
