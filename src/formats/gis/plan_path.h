// An alignment's path for a GIS or CAD file: lines as segments, circular arcs as arcs
// (through their middle, at most half a turn each), clothoids as chords.
#ifndef OFFSET_SURVEY_FORMATS_GIS_PLAN_PATH_H
#define OFFSET_SURVEY_FORMATS_GIS_PLAN_PATH_H

#include <vector>

#include "formats/gis/gis_writer.h"
#include "geometry/alignment.h"

namespace offset_survey::formats {

// The steps of `alignment` (gis_writer.h), its clothoids as chords that stray from them by
// at most `tolerance`.
std::vector<GisStep> plan_path(const Alignment& alignment, double tolerance);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_GIS_PLAN_PATH_H
