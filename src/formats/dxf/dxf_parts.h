// The parts of an alignment that DXF geometry makes: a polyline's piece from its bulge, an
// arc from its centre. Part of the DXF alignment reader (formats/dxf/dxf_alignment.h), and of
// the GIS line reader (formats/gis/gis_alignment.h), whose arcs become bulges too.
//
// Axes and signs as in geometry/alignment_element.h: x north, y east, a left turn
// (counter-clockwise on the plan) positive. DXF draws the same plan with its first
// coordinate east and its second north, so a DXF point (E, N) is (x, y) = (N, E) here, and
// DXF's counter-clockwise, seen from above with east to the right and north up, is a left
// turn here too.
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_PARTS_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_PARTS_H

#include <optional>
#include <vector>

#include "geometry/alignment.h"

namespace offset_survey::formats::dxf {

// A DXF point in this program's axes. (10 = 3, 20 = 4) -> x 4, y 3
inline PlanPoint plan_point(double easting, double northing) { return {northing, easting}; }

// The piece of a polyline from `from` to `to` with `bulge`, the tangent of a quarter of the
// angle it turns through, positive to the left: a line for 0, else the circular arc, kept
// exact (no chords). None where the points are equal or the values are beyond what can be
// computed.
//   ((0, 0), (100, -100), tan(pi/8)) -> an arc of radius 100 heading north, turning left
std::optional<AlignmentPart> bulge_part(const PlanPoint& from, const PlanPoint& to, double bulge);

// The arc from `start` about `centre`, of `radius`, turning through `turn` radians (positive
// to the left, 0 < |turn| <= 2*pi). None where the values are beyond what can be computed.
std::optional<AlignmentPart> centre_arc_part(const PlanPoint& start, const PlanPoint& centre,
                                             Ext radius, Ext turn);

// The piece from `from` to `to` with `bulge` added to `parts`, or left out where it is
// shorter than 1 mm, as a repeated vertex is; `from` moves to its end where it is kept. False
// where the piece is beyond what can be computed.
bool add_bulge_piece(std::vector<AlignmentPart>& parts, PlanPoint& from, const PlanPoint& to,
                     double bulge);

// The length of that piece, as bulge_part() builds it: so that a piece too short to keep can
// be told before it is built.
Ext bulge_length(const PlanPoint& from, const PlanPoint& to, double bulge);

}  // namespace offset_survey::formats::dxf

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_PARTS_H
