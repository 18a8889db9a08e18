// The book's coordinate reference system, from --crs.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_CRS_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_CRS_H

#include <ogr_spatialref.h>

#include <string>

namespace offset_survey::formats::gis {

// `text` as PROJ reads it (EPSG:25832, a WKT, a PROJ string), with GIS axis order. False,
// with `error` saying why, where PROJ cannot read it or it is geographic: a field book's
// coordinates are metres (or feet) on a projection.
bool read_crs(const std::string& text, OGRSpatialReference& crs, std::string& error);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_CRS_H
