// The GDAL module's line reader: a layer's lines as paths for --alignment (gis_writer.h's
// GisLineSource), arcs of CircularStrings and CompoundCurves kept as arcs.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_LINES_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_LINES_H

#include "formats/gis/gis_writer.h"

namespace offset_survey::formats::gis {

GisLines read_layer_lines(const GisLineSource& source);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_LINES_H
