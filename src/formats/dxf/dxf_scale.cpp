#include "formats/dxf/dxf_scale.h"

#include <algorithm>
#include <cmath>

namespace offset_survey::formats::dxf {

double print_scale(double width, double height) {
  const double longer = std::max(std::fabs(width), std::fabs(height)) * 1000;
  const double shorter = std::min(std::fabs(width), std::fabs(height)) * 1000;
  if (!std::isfinite(longer)) return 1;
  // Beyond 1:10^12 no sheet shows a plan on this planet; the loop ends there.
  for (double power = 1; power <= 1e12; power *= 10) {
    for (const double round : {1.0, 2.0, 2.5, 5.0}) {
      const double n = round * power;
      if (longer / n <= kSheetLong && shorter / n <= kSheetShort) return n;
    }
  }
  return 1e13;
}

}  // namespace offset_survey::formats::dxf
