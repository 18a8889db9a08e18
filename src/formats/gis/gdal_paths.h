// A line's path (gis_writer.h's steps) as an OGR geometry, in GIS axis order: easting first.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_PATHS_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_PATHS_H

#include <ogr_geometry.h>

#include <memory>
#include <span>

#include "formats/gis/gis_writer.h"

namespace offset_survey::formats::gis {

// With `curves`, a compound curve whose arcs are circular strings (a path with no arc stays
// a line string); without, a line string with each arc as chords that stray from it by at
// most `tolerance`.
std::unique_ptr<OGRGeometry> path_geometry(std::span<const GisStep> path, bool curves,
                                           double tolerance);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_PATHS_H
