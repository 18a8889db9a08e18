// Files that GDAL writes, with every failed write remembered. Some drivers (GeoJSON, KML)
// write through GDAL's file layer without looking at what a write or the closing of the file
// returned, so that a full disk leaves a file cut short and no error: a path under this
// prefix reaches the same file through a layer of our own, which keeps the system's error
// number of the first write, flush or close that failed.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_CHECKED_FILES_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_CHECKED_FILES_H

#include <string>

namespace offset_survey::formats::gis {

// `path` as GDAL is to write it, checked; the prefix is made known to GDAL on the first call.
// An empty string where GDAL would not take it (the path then is written unchecked).
std::string checked_path(const std::string& path);

// The error number of the first failure since the last call of checked_path, or 0.
int checked_failure();

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_CHECKED_FILES_H
