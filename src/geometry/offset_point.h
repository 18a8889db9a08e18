// The plane coordinates of a point surveyed by the offset method from a base line AB.
// The measured length of AB, not the length that follows from the coordinates, scales the
// chainage and the offset. Every intermediate is extended; the first trap ends the point.
#ifndef OFFSET_SURVEY_GEOMETRY_OFFSET_POINT_H
#define OFFSET_SURVEY_GEOMETRY_OFFSET_POINT_H

#include <optional>

#include "geometry/fp_env.h"

namespace offset_survey {

// X is the northing axis and Y the easting axis, as in surveying.
struct BaseLine {
  double xA = 0;
  double yA = 0;
  double xB = 0;
  double yB = 0;
  double measuredLengthAB = 0;
};

// Left places the point to the left of the direction from A to B, looking from A to B.
enum class Side { left, right };

struct OffsetPoint {
  double xP = 0;
  double yP = 0;
};

// Either the point or the first trap; never both.
struct OffsetResult {
  OffsetPoint point;
  std::optional<fp::TrapSite> trap;
};

// Domain: any doubles, infinities included. A measured length of 0 traps (division by zero,
// or invalid operation when xB equals xA); results beyond the double range trap overflow.
//   A=(1000,2000) B=(1300,2400) measured 500, chainage 100, offset 20, left -> (1076, 2068)
OffsetResult compute_offset_point(const BaseLine& base, double chainage, double offset, Side side);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_OFFSET_POINT_H
