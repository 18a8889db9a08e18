// The plane coordinates of a point surveyed by the offset method from a base line AB.
// The measured length of AB, not the length that follows from the coordinates, scales the
// chainage and the offset. Every intermediate is extended; the first trap ends the point.
//
// Names: a symbol of the surveyor's mathematics keeps the form it has on paper (xA, yB,
// measuredLengthAB, dX, cY), so that the code reads against the formula; every other name,
// here and everywhere, is snake_case (compute_offset_point, prepared, coordinate_length).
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

// A base line made ready for many points: dX, dY and the two quotients cX, cY, computed by
// the very operations that begin every point's own computation. The same operands give the
// same bits, so a point computed from it equals compute_offset_point's bit for bit; its
// first trap is the same too, because a base line whose own operations trap is never used
// this way (every point then goes the whole way). Expects the trap flags clear, as every
// computation here leaves them when it succeeds; where they are not, the point goes the
// whole way, which clears them.
struct PreparedBaseLine {
  BaseLine base;
  Ext cX = 0;
  Ext cY = 0;
  bool usable = false;  // none of dX, dY, cX, cY trapped
};
PreparedBaseLine prepare_base_line(const BaseLine& base);

// The length of AB from its coordinates, carried in extended and rounded once: the length a
// base line without a measured length is computed with.
//   A=(1000,2000) B=(1300,2400) -> 500
double coordinate_length(const BaseLine& base);
OffsetResult compute_offset_point_from(const PreparedBaseLine& prepared, double chainage,
                                       double offset, Side side);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_OFFSET_POINT_H
