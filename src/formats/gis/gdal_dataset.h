// A GIS file open for reading, and the layer of it that a run reads: chosen by name or as
// the only one, and in the book's coordinate reference system.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_DATASET_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_DATASET_H

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>

namespace offset_survey::formats::gis {

struct DatasetClose {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

// The vector file at `path`, read only, or null: GDAL's error is then pending.
Dataset open_vector(const std::string& path);

// The layer `name`, or where it is empty the file's only layer; else null with `error`
// saying why: several layers (listed) and none chosen with `option`, or no such layer.
OGRLayer* choose_layer(GDALDataset& dataset, const std::string& name, const char* option,
                       std::string& error);

// Whether the layer's coordinates can be taken as the book's: not in longitude and latitude,
// and in the system `crs_text` (--crs) names where both are known; else `error` says why.
// Reprojecting design points or a centre line without a word is how a stake-out goes wrong.
bool crs_fits(OGRLayer& layer, const std::string& crs_text, std::string& error);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_DATASET_H
