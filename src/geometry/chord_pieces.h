// How finely a curve is drawn as straight pieces, by every picture or file that cannot keep
// it as a curve: the SVG sketch's clothoids, and a GIS file's arcs and clothoids where its
// format keeps no curves.
#ifndef OFFSET_SURVEY_GEOMETRY_CHORD_PIECES_H
#define OFFSET_SURVEY_GEOMETRY_CHORD_PIECES_H

#include "geometry/alignment_element.h"
#include "geometry/extended.h"

namespace offset_survey {

// The vertices of the curves' polylines in one picture or file, beyond which each curve is
// given fewer in proportion: about 16 MB of SVG path text. A real road of 10,000 elements
// needs a few tens of thousands at any scale.
inline constexpr Ext kMostCurveVertices = 1'000'000;

// The straight pieces of equal length within `tolerance` of `element` on a page of `scale`:
// a curve whose curvature is at most K strays from the chord of a piece of length l by at
// most K·l²/8, so l = sqrt(8·tolerance / (K·scale)) in plan units. 1 for a line; at least 1.
//   an arc of radius 100 and length 100, scale 1, tolerance 0.1 -> ceil(100 / sqrt(80)) = 12
Ext chord_pieces(const AlignmentElement& element, Ext scale, Ext tolerance);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_CHORD_PIECES_H
