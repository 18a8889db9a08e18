// The tolerance of the checks made as a LandXML alignment is built, and how their numbers
// read in a message. Part of the alignment file reader (formats/alignment_file.h); not for
// use on its own.
//
// Every check allows 1 mm, in the file's unit. A message shows a value the file gives with
// its shortest digits, so that it reads as the file wrote it; a value computed from the
// geometry to the micrometre; and how far apart two things are that should meet to a tenth
// of a millimetre, enough to see by how much the millimetre was missed.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_TOLERANCE_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_TOLERANCE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/alignment_file.h"
#include "formats/landxml/landxml.h"
#include "geometry/extended.h"

namespace offset_survey::formats::landxml {

// The share of itself by which an attribute (an arc's radius, an element's length) may miss
// what the coordinates give and be a warning, where that is more than the 1 mm: design
// programs write the two from separate computations. 1.4 cm on a radius of 1400.
inline constexpr Ext kAttributeShare = 1e-5L;

class Tolerance {
 public:
  explicit Tolerance(LinearUnit unit);

  // 1 mm in the file's unit. meter -> 0.001, foot -> 0.00328...
  Ext limit() const { return limit_; }
  // Whether `difference` is beyond the limit either way; a NaN is.
  bool exceeded_by(Ext difference) const;

  // A value computed from the geometry, to the micrometre. (78.5398163397, meter) -> "78.539816"
  std::string computed(Ext value) const;
  // A distance between points that should meet, to 0.1 mm. (0.0042, meter) -> "0.0042"
  std::string apart(Ext distance) const;
  // "<subject>: <what> <given> in the file, <value> from its geometry", the message of a
  // value the file gives that the geometry, which gives `value`, does not bear out.
  std::string disagreement(std::string_view subject, std::string_view what, double given,
                           Ext value) const;

 private:
  Ext limit_;
  int computed_decimals_;
  int apart_decimals_;
};

// The shortest digits of a value as the file gives it. 78.6 -> "78.6"
std::string file_value(double value);

AlignmentFileError error_at(std::int64_t line, std::string message);

}  // namespace offset_survey::formats::landxml

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_TOLERANCE_H
