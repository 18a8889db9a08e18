// The entities of a DXF file's ENTITIES section that can make an alignment, read from its
// groups: each LWPOLYLINE's vertices, bulges and closed flag, and each LINE and ARC as a
// piece of its layer's chain, all in this program's axes (formats/dxf/dxf_parts.h). Other
// entities, and the other sections, are passed over. Part of the DXF alignment reader
// (formats/dxf/dxf_alignment.h); not for use on its own.
//
// A polyline or an arc drawn upside down (extrusion 0, 0, -1, as a mirrored drawing has it)
// is turned over into the plan; one drawn on a plane that is not level is a fault.
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_ENTITIES_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_ENTITIES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/alignment_file.h"
#include "formats/dxf/dxf_chain.h"

namespace offset_survey::formats::dxf {

// The most vertices and pieces a file may hold, all entities together: far more than any
// drawing of roads, and memory for them stays within some hundreds of megabytes.
inline constexpr std::size_t kMaxDxfVertices = std::size_t{1} << 22;

struct DxfVertex {
  std::int64_t line = 0;  // of its group 10
  PlanPoint at;
  double bulge = 0;  // of the piece from it to the next vertex
};

struct DxfPolyline {
  std::int64_t line = 0;  // of the entity's group 0
  std::string layer;
  std::vector<DxfVertex> vertices;
  bool closed = false;
};

// A layer's LINE and ARC pieces, in the order of the file.
struct DxfLayerPieces {
  std::string layer;
  std::vector<DxfPiece> pieces;
};

struct DxfEntities {
  std::vector<DxfPolyline> polylines;
  std::vector<DxfLayerPieces> layers;  // in the order each first appears
};

// The entities, or the first fault met: a group that is not as DXF has it, a value that
// is no number where one is needed, a vertex or a piece that lacks a coordinate, an entity
// off the plan, more than kMaxDxfVertices. Each at the line of the group it is found at.
std::variant<DxfEntities, AlignmentFileError> read_dxf_entities(std::string_view bytes);

}  // namespace offset_survey::formats::dxf

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_ENTITIES_H
