#include "formats/gis/gdal_dataset.h"

#include <ogr_spatialref.h>

#include "formats/gis/gdal_crs.h"
#include "formats/gis/gdal_errors.h"

namespace offset_survey::formats::gis {

namespace {

// The layers' names, for a message: "bases, points".
std::string layer_names(GDALDataset& dataset) {
  std::string names;
  for (int i = 0; i < dataset.GetLayerCount(); ++i) {
    if (i > 0) names += ", ";
    names += dataset.GetLayer(i)->GetName();
  }
  return names;
}

}  // namespace

Dataset open_vector(const std::string& path) {
  return Dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

OGRLayer* choose_layer(GDALDataset& dataset, const std::string& name, const char* option,
                       std::string& error) {
  if (name.empty() && dataset.GetLayerCount() == 1) return dataset.GetLayer(0);
  if (name.empty()) {
    error = "it has " + std::to_string(dataset.GetLayerCount()) + " layers (" +
            layer_names(dataset) + "): choose one with " + option;
    return nullptr;
  }
  OGRLayer* layer = dataset.GetLayerByName(name.c_str());
  if (layer == nullptr) {
    error = std::string(option) + ": no layer '" + name +
            "' in it; its layers: " + layer_names(dataset);
  }
  return layer;
}

bool crs_fits(OGRLayer& layer, const std::string& crs_text, std::string& error) {
  const std::string name = std::string("layer '") + layer.GetName() + "'";
  // A system the file states but GDAL cannot read (a Shapefile's broken .prj) is no
  // system at all to GDAL, which only says so as it reads it: that is an error, not a
  // layer without one.
  ErrorCatch errors;
  const OGRSpatialReference* own = nullptr;
  {
    const ErrorCatch::Scope scope(errors);
    own = layer.GetSpatialRef();
  }
  if (own == nullptr && errors.failed()) {
    error = name + ": its coordinate reference system cannot be read: " + errors.take("");
    return false;
  }
  if (own != nullptr && undefined_plane(*own)) own = nullptr;
  if (own != nullptr && own->IsGeographic() != 0) {
    error = name + " is in " + own->GetName() +
            ", longitude and latitude; a field book's coordinates are projected: reproject "
            "the layer into the book's system first (ogr2ogr -t_srs)";
    return false;
  }
  if (crs_text.empty() || own == nullptr) return true;
  OGRSpatialReference book;
  if (!read_crs(crs_text, book, error)) return false;
  if (own->IsSame(&book) != 0) return true;
  error = name + " is in " + own->GetName() + ", but --crs is " + book.GetName() +
          ": reproject one into the other first";
  return false;
}

}  // namespace offset_survey::formats::gis
