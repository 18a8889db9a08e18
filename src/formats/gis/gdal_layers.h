// The GDAL module's writer: a dataset and its layers, written feature by feature in
// transactions, with GDAL's errors and warnings caught for the program to report.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_LAYERS_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_LAYERS_H

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <memory>
#include <string>

#include "formats/gis/gis_writer.h"

namespace offset_survey::formats::gis {

// Where the features go: the book's reference system (empty where none was given), and
// whether the format is in WGS 84 longitude and latitude, reprojected from it.
struct Target {
  OGRSpatialReference book_crs;
  bool lon_lat = false;
};

// The dataset of `request` made with `driver`, or null with `error` saying why.
std::unique_ptr<GisWriter> open_layers(GDALDriver& driver, const GisRequest& request, Target target,
                                       std::string& error);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_LAYERS_H
