// The key points of an alignment: its start, each joint between two elements named by the
// shapes either side, and its end, which setting-out lists, plans and sections mark.
#ifndef OFFSET_SURVEY_GEOMETRY_KEY_POINTS_H
#define OFFSET_SURVEY_GEOMETRY_KEY_POINTS_H

#include <string_view>
#include <vector>

#include "geometry/alignment.h"
#include "geometry/alignment_element.h"
#include "geometry/extended.h"

namespace offset_survey {

struct KeyPoint {
  Ext distance = 0;       // along the alignment, from its start (grid)
  std::string_view kind;  // "start", a joint's name (TS, PC, ...) or "end"
};

// The name of the joint where `after` follows `before`: TS, SC, CS, ST between a spiral and
// a tangent or curve, PC and PT between a tangent and a curve, PCC and PRC between curves
// turning the same way and the other way, SS between spirals, PI between tangents. An arc
// without curvature (a bulge of 0) is a tangent.
std::string_view joint_kind(const AlignmentElement& before, const AlignmentElement& after);

// The start, each joint and the end, by increasing distance.
std::vector<KeyPoint> key_points(const Alignment& alignment);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_KEY_POINTS_H
