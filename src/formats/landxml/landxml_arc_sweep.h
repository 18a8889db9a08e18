// Which arc a LandXML Curve is. Its Start, Center and End give two arcs, one turning each
// way, and rot chooses between them. A rot that contradicts the Center (a right turn with
// the Center on the left of the chord from Start to End) would take the long way round:
// that is more often a rot written wrong than a curve of more than half a circle, so the
// Curve's length, where it gives one, says which arc is meant, and without one the file is
// refused. An End at its Start would be a whole circle, which only a length can say it is.
// Part of the alignment file reader (formats/alignment_file.h); not for use on its own.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_ARC_SWEEP_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_ARC_SWEEP_H

#include <variant>
#include <vector>

#include "formats/alignment_file.h"
#include "formats/landxml/landxml.h"
#include "formats/landxml/landxml_tolerance.h"
#include "geometry/extended.h"

namespace offset_survey::formats::landxml {

struct ArcSweep {
  Ext angle = 0;  // in (0, 2*pi]
  Rotation rot = Rotation::cw;
};

// The arc of `curve`, of `radius`, from `element`'s line; a warning where its length chose
// the arc that turns against rot.
//   rot="ccw", Start (0, 0), Center (0, -100), End (100, -100) -> pi/2, ccw
//   the same with End (-100, -100): refused without length="471.238898", 3*pi/2 with it
std::variant<ArcSweep, AlignmentFileError> arc_sweep(const LandXmlElement& element,
                                                     const LandXmlCurve& curve, Ext radius,
                                                     const Tolerance& tolerance,
                                                     std::vector<AlignmentWarning>& warnings);

}  // namespace offset_survey::formats::landxml

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_ARC_SWEEP_H
