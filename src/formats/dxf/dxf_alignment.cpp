// read_dxf_alignments: the drawing's polylines and chains made into alignments, in the order
// they start in the file.
#include "formats/dxf/dxf_alignment.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "formats/dxf/dxf_chain.h"
#include "formats/dxf/dxf_entities.h"
#include "formats/dxf/dxf_groups.h"
#include "formats/dxf/dxf_parts.h"

namespace offset_survey::formats {

namespace {

using dxf::DxfPolyline;
using dxf::DxfVertex;

using Parts = std::vector<AlignmentPart>;

// `from` is shared by the calls for one polyline: it stays at the end of the last piece kept, so a
// piece left out as too short leaves no gap before the next. A fault is told at the line of the
// vertex the piece runs to.
std::optional<AlignmentFileError> add_piece(Parts& parts, PlanPoint& from, const DxfVertex& vertex,
                                            double bulge) {
  if (dxf::add_bulge_piece(parts, from, vertex.at, bulge)) return std::nullopt;
  return AlignmentFileError{vertex.line,
                            "LWPOLYLINE: the piece to this vertex is beyond what can be computed"};
}

// A polyline's parts: each vertex's bulge is that of the piece from it to the next.
std::variant<Parts, AlignmentFileError> polyline_parts(const DxfPolyline& polyline) {
  Parts parts;
  const std::vector<DxfVertex>& vertices = polyline.vertices;
  // front() needs a vertex; the empty parts returned here are dropped later by add_alignment.
  if (vertices.empty()) return parts;
  PlanPoint from = vertices.front().at;
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    if (auto fault = add_piece(parts, from, vertices[i], vertices[i - 1].bulge)) return *fault;
  }
  if (polyline.closed) {
    // The closing piece bends by the last vertex's bulge, which no piece in the loop has used, and
    // a fault in it is told at the first vertex's line.
    if (auto fault = add_piece(parts, from, vertices.front(), vertices.back().bulge)) return *fault;
  }
  return parts;
}

void add_alignment(AlignmentFile& file, const std::string& name, std::int64_t line, Parts parts) {
  if (parts.empty()) return;  // nothing of 1 mm or more: no alignment drawn
  file.alignments.push_back({name, line, Alignment(std::move(parts)), 0, {}, {}, {}});
}

// Takes all polylines before any layer's chain, so the alignments are not yet in file order. The
// first fault met ends the work, and a polyline's fault is told even where a chain's stands
// earlier in the file.
std::optional<AlignmentFileError> add_alignments(AlignmentFile& file,
                                                 const dxf::DxfEntities& entities) {
  for (const DxfPolyline& polyline : entities.polylines) {
    auto parts = polyline_parts(polyline);
    if (auto* fault = std::get_if<AlignmentFileError>(&parts)) return std::move(*fault);
    add_alignment(file, polyline.layer, polyline.line, std::move(std::get<Parts>(parts)));
  }
  for (const dxf::DxfLayerPieces& layer : entities.layers) {
    auto parts = dxf::chain_pieces(layer.pieces, layer.layer, file.warnings);
    if (auto* fault = std::get_if<AlignmentFileError>(&parts)) return std::move(*fault);
    // The line is that of the first piece listed, not of the piece the chain starts with, which
    // may come later in the file. The layer must hold at least one piece.
    add_alignment(file, layer.layer, layer.pieces.front().line, std::move(std::get<Parts>(parts)));
  }
  return std::nullopt;
}

// A layer's name chooses its alignment: a second on the same layer could never be chosen.
std::optional<AlignmentFileError> layer_taken_twice(const AlignmentFile& file) {
  // A polyline without parts was never added to the file, so it does not take its layer's name
  // from another.
  const auto repeated = repeated_name(file);
  if (!repeated) return std::nullopt;
  return AlignmentFileError{
      repeated->second->line,
      "a second alignment on layer '" + repeated->second->name + "', whose first starts at line " +
          std::to_string(repeated->first_line) + ": a layer names one alignment"};
}

}  // namespace

AlignmentReading read_dxf_alignments(std::string_view bytes) {
  auto entities = dxf::read_dxf_entities(bytes);
  if (auto* fault = std::get_if<AlignmentFileError>(&entities)) return std::move(*fault);
  AlignmentFile file;
  if (auto fault = add_alignments(file, std::get<dxf::DxfEntities>(entities))) return *fault;
  if (file.alignments.empty())
    return AlignmentFileError{0, "no LWPOLYLINE, LINE or ARC of 1 mm or more in its ENTITIES"};
  std::stable_sort(
      file.alignments.begin(), file.alignments.end(),
      [](const AlignmentDefinition& a, const AlignmentDefinition& b) { return a.line < b.line; });
  if (auto fault = layer_taken_twice(file)) return *fault;
  return file;
}

bool is_dxf(std::string_view bytes) { return dxf::looks_like_dxf(bytes); }

}  // namespace offset_survey::formats
