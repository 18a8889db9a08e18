// The GDAL module's reader: a layer of a GIS file as the CSV of a field book
// (gis_writer.h's GisSource).
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_SOURCE_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_SOURCE_H

#include <memory>
#include <string>

#include "formats/gis/gis_writer.h"

namespace offset_survey::formats::gis {

// The reader of `source`, or null with `error` saying why.
std::unique_ptr<GisReader> open_source(const GisSource& source, std::string& error);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_SOURCE_H
