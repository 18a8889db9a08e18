/*
 * Counts equal pieces from the element's greatest curvature, so its tightest bend sets the count
 * for all of it.
 */
#include "geometry/chord_pieces.h"

#include <algorithm>
#include <cmath>

namespace offset_survey {

Ext chord_pieces(const AlignmentElement& element, Ext scale, Ext tolerance) {
  const Ext curvature = element.max_curvature();
  // Negated so that a NaN curvature gives 1 too.
  if (!(curvature > 0)) return 1;
  // L / l with l = sqrt(8·tolerance / (K·scale)).
  const Ext pieces = std::ceil(element.length() * std::sqrt(curvature * scale / (8 * tolerance)));
  // Raises the 0 of a zero length to 1.
  return std::max(Ext{1}, pieces);
}

}  // namespace offset_survey
