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

// Plane coordinates in no known system, as a GeoPackage records them (srs_id -1).
inline constexpr const char* kUndefinedCartesian = "LOCAL_CS[\"Undefined Cartesian SRS\"]";

// Whether `crs` says no more than that: a plane of unknown system, known to no one.
bool undefined_plane(const OGRSpatialReference& crs);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_CRS_H
