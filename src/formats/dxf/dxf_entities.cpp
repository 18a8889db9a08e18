#include "formats/dxf/dxf_entities.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "formats/csv/field_number.h"
#include "formats/dxf/dxf_groups.h"
#include "formats/dxf/dxf_parts.h"
#include "formats/landxml/landxml_tolerance.h"
#include "formats/quoted_text.h"

namespace offset_survey::formats::dxf {

namespace {

constexpr Ext kPi = 3.141592653589793238462643383279502884L;
constexpr Ext kShortest = 0.001L;  // pieces shorter than 1 mm are no pieces
// The values of a LINE (its ends) and an ARC (centre, radius, start and end angles).
constexpr std::array<int, 7> kPieceCodes{10, 20, 11, 21, 40, 50, 51};

enum class Kind { other, lwpolyline, line, arc };

Kind kind_of(std::string_view name) {
  if (name == "LWPOLYLINE") return Kind::lwpolyline;
  if (name == "LINE") return Kind::line;
  if (name == "ARC") return Kind::arc;
  return Kind::other;
}

// The entity being read: its groups so far.
struct Entity {
  Kind kind = Kind::other;
  std::string name;
  std::int64_t line = 0;
  std::string layer = "0";  // DXF's own default
  std::array<std::optional<double>, kPieceCodes.size()> values{};
  std::array<double, 3> extrusion{0, 0, 1};
  std::int64_t extrusion_line = 0;
  DxfPolyline polyline;
  bool vertex_open = false;            // the last vertex still lacks its group 20
  double easting = 0;                  // the last vertex's, until its northing comes
  std::optional<double> vertex_count;  // group 90 of an LWPOLYLINE, where it has one
  std::int64_t vertex_count_line = 0;
};

class EntityReader {
 public:
  std::optional<AlignmentFileError> begin(const DxfGroup& group);
  std::optional<AlignmentFileError> group(const DxfGroup& group);
  std::optional<AlignmentFileError> end();
  DxfEntities take() { return std::move(entities_); }

 private:
  AlignmentFileError fault(std::int64_t line, const std::string& what) const {
    return AlignmentFileError{line, entity_.name + ": " + what};
  }
  std::optional<AlignmentFileError> number(const DxfGroup& group, double& out) const;
  std::optional<AlignmentFileError> counted(std::int64_t line);
  std::optional<AlignmentFileError> common_group(const DxfGroup& group, bool& taken);
  std::optional<AlignmentFileError> polyline_group(const DxfGroup& group);
  std::optional<AlignmentFileError> vertex_easting(std::int64_t line, double value);
  std::optional<AlignmentFileError> vertex_northing(std::int64_t line, double value);
  std::optional<AlignmentFileError> vertex_bulge(std::int64_t line, double value);
  std::optional<AlignmentFileError> polyline_flags(const DxfGroup& group, double value);
  std::optional<AlignmentFileError> piece_group(const DxfGroup& group);
  std::optional<AlignmentFileError> turned_over(bool& mirrored) const;
  std::optional<AlignmentFileError> end_polyline();
  std::optional<AlignmentFileError> end_piece(Kind kind);
  std::optional<AlignmentFileError> piece_value(std::size_t index, double& out) const;
  std::optional<AlignmentFileError> arc_piece(DxfPiece& piece) const;
  void add_piece(DxfPiece piece);

  Entity entity_;
  DxfEntities entities_;
  std::map<std::string, std::size_t, std::less<>> layers_;
  std::size_t count_ = 0;
};

std::optional<AlignmentFileError> EntityReader::number(const DxfGroup& group, double& out) const {
  const std::string subject = "group " + std::to_string(group.code);
  const auto problem = read_field_number(group.value, out);
  if (problem == FieldNumberProblem::too_long)
    return fault(group.line, subject + ": a value longer than 64 bytes");
  if (problem == FieldNumberProblem::beyond_double_range || (!problem && !std::isfinite(out)))
    return fault(group.line,
                 subject + " " + quoted(group.value) + " is beyond the range of a double");
  if (problem) return fault(group.line, subject + " " + quoted(group.value) + " is not a number");
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::counted(std::int64_t line) {
  if (++count_ <= kMaxDxfVertices) return std::nullopt;
  return fault(line, "more than " + std::to_string(kMaxDxfVertices) +
                         " vertices and pieces in the file, more than can be taken");
}

std::optional<AlignmentFileError> EntityReader::begin(const DxfGroup& group) {
  entity_ = Entity{};
  entity_.name = std::string(trimmed_value(group));
  entity_.kind = kind_of(entity_.name);
  entity_.line = group.line;
  entity_.polyline.line = group.line;
  return std::nullopt;
}

// The layer and the extrusion, which every entity read has.
std::optional<AlignmentFileError> EntityReader::common_group(const DxfGroup& group, bool& taken) {
  taken = true;
  if (group.code == 8) {
    entity_.layer = std::string(trimmed_value(group));
    return std::nullopt;
  }
  if (group.code >= 210 && group.code <= 230 && group.code % 10 == 0) {
    if (entity_.extrusion_line == 0) entity_.extrusion_line = group.line;
    return number(group, entity_.extrusion[static_cast<std::size_t>((group.code - 210) / 10)]);
  }
  taken = false;
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::group(const DxfGroup& group) {
  if (entity_.kind == Kind::other) return std::nullopt;
  bool taken = false;
  if (auto fault = common_group(group, taken)) return fault;
  if (taken) return std::nullopt;
  return entity_.kind == Kind::lwpolyline ? polyline_group(group) : piece_group(group);
}

std::optional<AlignmentFileError> EntityReader::polyline_group(const DxfGroup& group) {
  if (group.code != 10 && group.code != 20 && group.code != 42 && group.code != 70 &&
      group.code != 90)
    return std::nullopt;
  double value = 0;
  if (auto bad = number(group, value)) return bad;
  switch (group.code) {
    case 90:
      entity_.vertex_count = value;
      entity_.vertex_count_line = group.line;
      return std::nullopt;
    case 10: return vertex_easting(group.line, value);
    case 20: return vertex_northing(group.line, value);
    case 42: return vertex_bulge(group.line, value);
    default: return polyline_flags(group, value);
  }
}

// A vertex begins with its easting; its northing follows.
std::optional<AlignmentFileError> EntityReader::vertex_easting(std::int64_t line, double value) {
  std::vector<DxfVertex>& vertices = entity_.polyline.vertices;
  if (entity_.vertex_open) return fault(vertices.back().line, "a vertex without its group 20");
  if (auto over = counted(line)) return over;
  vertices.push_back({line, {}, 0});
  entity_.easting = value;
  entity_.vertex_open = true;
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::vertex_northing(std::int64_t line, double value) {
  if (!entity_.vertex_open) return fault(line, "group 20 without a group 10 before it");
  entity_.polyline.vertices.back().at = plan_point(entity_.easting, value);
  entity_.vertex_open = false;
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::vertex_bulge(std::int64_t line, double value) {
  if (entity_.polyline.vertices.empty()) return fault(line, "a bulge before the first vertex");
  entity_.polyline.vertices.back().bulge = value;
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::polyline_flags(const DxfGroup& group,
                                                               double value) {
  if (!(value >= 0 && value <= 65535 && value == std::floor(value)))
    return fault(group.line, "group 70 " + quoted(group.value) + " is not a set of flags");
  entity_.polyline.closed = std::fmod(value, 2) == 1;
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::piece_group(const DxfGroup& group) {
  for (std::size_t i = 0; i < kPieceCodes.size(); ++i) {
    if (kPieceCodes[i] != group.code) continue;
    double value = 0;
    if (auto bad = number(group, value)) return bad;
    entity_.values[i] = value;
  }
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::end() {
  const Kind kind = entity_.kind;
  // Ended once: the next group 0 may end a section, after which no entity is open.
  entity_.kind = Kind::other;
  switch (kind) {
    case Kind::lwpolyline: return end_polyline();
    case Kind::line:
    case Kind::arc: return end_piece(kind);
    case Kind::other: break;
  }
  return std::nullopt;
}

// Whether the entity is drawn upside down; a fault where its plane is not level.
std::optional<AlignmentFileError> EntityReader::turned_over(bool& mirrored) const {
  const auto& [ex, ey, ez] = entity_.extrusion;
  mirrored = ez < 0;
  if (ex == 0 && ey == 0 && ez != 0) return std::nullopt;
  return fault(entity_.extrusion_line,
               "its extrusion is not vertical: it is not drawn on the plan");
}

// A mirrored drawing's x (easting here) runs the other way, and its turns with it.
std::optional<AlignmentFileError> EntityReader::end_polyline() {
  DxfPolyline& polyline = entity_.polyline;
  if (entity_.vertex_open)
    return fault(polyline.vertices.back().line, "a vertex without its group 20");
  // A count that disagrees with the vertices is a file cut short or damaged: taking the
  // vertices there are would give another road.
  if (entity_.vertex_count &&
      *entity_.vertex_count != static_cast<double>(polyline.vertices.size()))
    return fault(entity_.vertex_count_line,
                 "group 90 gives " + landxml::file_value(*entity_.vertex_count) +
                     " vertices, but the polyline has " + std::to_string(polyline.vertices.size()) +
                     ": the file may be cut short");
  bool mirrored = false;
  if (auto fault = turned_over(mirrored)) return fault;
  if (mirrored) {
    for (DxfVertex& vertex : polyline.vertices) {
      vertex.at.y = -vertex.at.y;
      vertex.bulge = -vertex.bulge;
    }
  }
  polyline.layer = entity_.layer;
  entities_.polylines.push_back(std::move(polyline));
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::piece_value(std::size_t index, double& out) const {
  if (!entity_.values[index])
    return fault(entity_.line, "no group " + std::to_string(kPieceCodes[index]));
  out = *entity_.values[index];
  return std::nullopt;
}

// An ARC turns counter-clockwise from its start angle to its end angle, in degrees from the
// first axis towards the second: from east towards north, a left turn.
std::optional<AlignmentFileError> EntityReader::arc_piece(DxfPiece& piece) const {
  std::array<double, 5> v{};  // centre x, y, radius, start and end angles
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::size_t index = i < 2 ? i : i + 2;
    if (auto missing = piece_value(index, v[i])) return missing;
  }
  if (!(v[2] > 0))
    return fault(entity_.line, "radius " + landxml::file_value(v[2]) + " is not positive");
  // Each angle is brought within a turn first, which fmod does exactly: their difference
  // taken before would round away a large angle's degrees, and the sweep would then
  // disagree with the ends.
  const Ext start = std::fmod(static_cast<Ext>(v[3]), 360);
  const Ext end = std::fmod(static_cast<Ext>(v[4]), 360);
  Ext sweep = std::fmod(end - start, 360);
  if (!(sweep > 0)) sweep += 360;  // the same angle twice is a whole circle
  const auto on_circle = [&](Ext degrees) {
    const Ext angle = degrees * kPi / 180;
    return plan_point(static_cast<double>(v[0] + v[2] * std::cos(angle)),
                      static_cast<double>(v[1] + v[2] * std::sin(angle)));
  };
  piece.arc = true;
  piece.centre = plan_point(v[0], v[1]);
  piece.radius = v[2];
  piece.turn = sweep * kPi / 180;
  piece.from = on_circle(start);
  piece.to = on_circle(end);
  return std::nullopt;
}

std::optional<AlignmentFileError> EntityReader::end_piece(Kind kind) {
  DxfPiece piece;
  piece.line = entity_.line;
  if (kind == Kind::arc) {
    bool mirrored = false;
    if (auto fault = turned_over(mirrored)) return fault;
    if (auto fault = arc_piece(piece)) return fault;
    if (mirrored) {
      piece.from.y = -piece.from.y;
      piece.to.y = -piece.to.y;
      piece.centre.y = -piece.centre.y;
      piece.turn = -piece.turn;
    }
  } else {
    std::array<double, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (auto missing = piece_value(i, v[i])) return missing;
    }
    piece.from = plan_point(v[0], v[1]);
    piece.to = plan_point(v[2], v[3]);
  }
  const Ext length = piece.arc ? piece.radius * std::fabs(piece.turn)
                               : std::hypot(piece.to.x - piece.from.x, piece.to.y - piece.from.y);
  if (!(length >= kShortest)) return std::nullopt;
  if (auto over = counted(entity_.line)) return over;
  add_piece(piece);
  return std::nullopt;
}

void EntityReader::add_piece(DxfPiece piece) {
  const auto [at, added] = layers_.try_emplace(entity_.layer, entities_.layers.size());
  if (added) entities_.layers.push_back({entity_.layer, {}});
  entities_.layers[at->second].pieces.push_back(piece);
}

// The groups of the file, the ENTITIES section's given to the entity reader.
class SectionReader {
 public:
  std::optional<AlignmentFileError> group(const DxfGroup& group);
  // At the end of the file, whose last group is on `last_line`: a file cut short within a
  // section, or before its EOF, is refused, not read as far as it goes.
  std::optional<AlignmentFileError> finish(std::int64_t last_line) {
    if (in_entities_) {
      if (auto fault = entities_.end()) return fault;
    }
    if (section_line_ != 0)
      return AlignmentFileError{last_line, "the file ends within the section begun at line " +
                                               std::to_string(section_line_) +
                                               ", with no ENDSEC: it is cut short"};
    if (!ended_) return AlignmentFileError{last_line, "the file ends with no EOF: it is cut short"};
    return std::nullopt;
  }
  DxfEntities take() { return entities_.take(); }

 private:
  EntityReader entities_;
  bool expect_name_ = false;
  bool in_entities_ = false;
  std::int64_t section_line_ = 0;  // of the SECTION still open; 0 where none is
  bool ended_ = false;             // an EOF was read
};

std::optional<AlignmentFileError> SectionReader::group(const DxfGroup& group) {
  if (expect_name_) {
    expect_name_ = false;
    in_entities_ = group.code == 2 && trimmed_value(group) == "ENTITIES";
    return std::nullopt;
  }
  if (group.code != 0) return in_entities_ ? entities_.group(group) : std::nullopt;
  const std::string_view name = trimmed_value(group);
  if (in_entities_) {
    if (auto fault = entities_.end()) return fault;
  }
  if (name == "SECTION") {
    expect_name_ = true;
    section_line_ = group.line;
  }
  if (name == "ENDSEC") section_line_ = 0;
  if (name == "EOF") ended_ = true;
  if (name == "SECTION" || name == "ENDSEC" || name == "EOF") {
    in_entities_ = false;
    return std::nullopt;
  }
  return in_entities_ ? entities_.begin(group) : std::nullopt;
}

}  // namespace

std::variant<DxfEntities, AlignmentFileError> read_dxf_entities(std::string_view bytes) {
  DxfGroups groups(bytes);
  SectionReader reader;
  std::int64_t last_line = 0;
  while (const std::optional<DxfGroup> group = groups.next()) {
    if (auto fault = reader.group(*group)) return *fault;
    last_line = group->line;
  }
  if (groups.fault()) return *groups.fault();
  if (auto fault = reader.finish(last_line)) return *fault;
  return reader.take();
}

}  // namespace offset_survey::formats::dxf
