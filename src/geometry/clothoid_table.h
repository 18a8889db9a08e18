// A clothoid's points and directions at sample arc lengths, worked out once when its element
// is built, so that the point at any arc length is integrated only the short way from the
// nearest sample. The samples turn by at most 0.02 rad apart (up to 256 of them, enough for
// any clothoid of a real alignment: 5 rad), so that the way from the nearest turns by at most
// kShortTurn and costs a few dozen operations in double and no call to cos or sin; where a
// clothoid turns by more, they are at most half a radian apart and the way is integrated in
// full (turning_chord).
//
// Notation as in alignment_element.cpp: positions and directions in the frame of the
// element's start. The samples are kept in double: their error, 1e-16 of their distance from
// the start, is far below the millimetre's millionth at any length an element has, and it
// halves what they hold.
#ifndef OFFSET_SURVEY_GEOMETRY_CLOTHOID_TABLE_H
#define OFFSET_SURVEY_GEOMETRY_CLOTHOID_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/extended.h"
#include "geometry/turning_curve.h"

namespace offset_survey {

// The chord from the start to a point, and the unit tangent there (cos phi, sin phi).
struct LocalPoint {
  LocalVector chord;
  LocalVector tangent;
};

class ClothoidTable {
 public:
  ClothoidTable() = default;
  // Domain: as for turning_chord over [0, length], length > 0 and a double.
  ClothoidTable(const Turning& turning, Ext length);

  // The samples are at i * length / steps() for i = 0 ... steps().
  std::size_t steps() const { return steps_; }
  Ext sample_s(std::size_t i) const;
  LocalPoint sample(std::size_t i) const;

  // The point at arc length s, 0 <= s <= length, of the clothoid the table was built for.
  LocalPoint at(const Turning& turning, Ext s) const;

 private:
  struct Sample {
    double u;
    double v;
    double cos;
    double sin;
  };

  // The length is a double as given, and the steps at most a few thousand: kept small, as
  // every element holds a table, empty but for a clothoid.
  std::vector<Sample> samples_;
  double length_ = 0;
  std::uint32_t steps_ = 0;
  bool short_ways_ = false;  // every point is within kShortTurn of a sample
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_CLOTHOID_TABLE_H
