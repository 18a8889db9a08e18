// The stake-out of a known point: its chainage and offset on a base line AB, and its side,
// so that the offset-point computation with these values gives the point back. The
// measured length of AB scales both distances, as it does there. Every intermediate is
// extended; the first trap ends the point.
#ifndef OFFSET_SURVEY_GEOMETRY_INVERSE_POINT_H
#define OFFSET_SURVEY_GEOMETRY_INVERSE_POINT_H

#include <optional>

#include "geometry/fp_env.h"
#include "geometry/offset_point.h"

namespace offset_survey {

// The offset is never negative; the side is left only for a point strictly to the left of
// the direction from A to B, so a point on the line (or its extension) is on the right.
struct InversePoint {
  double chainage = 0;
  double offset = 0;
  Side side = Side::right;
};

// Either the point or the first trap; never both.
struct InverseResult {
  InversePoint point;
  std::optional<fp::TrapSite> trap;
};

// Domain: any doubles, infinities included. A = B traps (invalid operation: 0/0 for a finite
// point); a coordinate difference of A and B, a chainage or an offset beyond the double range
// traps overflow.
//   A=(1000,2000) B=(1300,2400) measured 500, point (1076, 2068) -> chainage 100, offset 20, left
InverseResult compute_inverse_point(const BaseLine& base, double x, double y);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_INVERSE_POINT_H
