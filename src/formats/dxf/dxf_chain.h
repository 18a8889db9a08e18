// The LINE and ARC entities of one DXF layer chained into the parts of one alignment. Part
// of the DXF alignment reader (formats/dxf/dxf_alignment.h); not for use on its own.
//
// Pieces join where an end of one is within 1 mm of an end of another, whichever ends they
// are: each piece is taken in the direction that continues the chain. The chain runs the
// way its LINEs are drawn, whatever order the file lists them in; where they are drawn both
// ways, the way most of their length is drawn (the first LINE in the file's way, where that
// is even), with a warning at the first LINE drawn against it. A chain of ARCs alone, whose
// direction is the format's, not the drawing's, starts at the free end (one that meets no
// other) that comes first in the file, a piece's start before its end. A closed chain, which
// has none, starts at its first piece's start. An end that meets two others within 1 mm is a
// branch; a piece that the chain does not reach is a gap or a second chain. Both are faults, at the
// line of the piece that makes them; so is an end beyond 1e12 (no survey plan reaches it), whose
// cell would not fit an integer.
//
// Ends are matched through a grid of cells a little under 1 mm across, sorted: a cell holds
// at most two ends (three would be a branch), so a piece costs O(log n), not O(n).
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_CHAIN_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_CHAIN_H

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/alignment.h"

namespace offset_survey::formats::dxf {

// A LINE or an ARC in this program's axes (x north, y east): its two ends as the file
// draws it, and for an arc its centre, radius and the angle it turns through from `from`
// to `to`, positive to the left (counter-clockwise on the plan), negative to the right (an
// ARC of a mirrored drawing), 0 < |turn| <= 2*pi.
struct DxfPiece {
  std::int64_t line = 0;  // where the entity starts
  bool arc = false;
  PlanPoint from;
  PlanPoint to;
  PlanPoint centre;
  Ext radius = 0;
  Ext turn = 0;
};

// The parts of the layer's chain, in order, or the fault that stops it, which names the
// piece's kind (LINE or ARC) and `layer`.
//   LINE (0, 0)-(0, 10), ARC ... , LINE (0, 10.002)-(0, 20) on "road" -> at the second LINE,
//   "LINE: does not join the chain of layer 'road': 0.0020 from its end (a gap, or a second
//   chain)"
// Warnings are added to `warnings`.
std::variant<std::vector<AlignmentPart>, AlignmentFileError> chain_pieces(
    const std::vector<DxfPiece>& pieces, const std::string& layer,
    std::vector<AlignmentWarning>& warnings);

}  // namespace offset_survey::formats::dxf

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_CHAIN_H
