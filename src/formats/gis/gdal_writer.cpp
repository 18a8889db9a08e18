// The GDAL module: the field book's layers written by a GDAL vector driver, and a book or
// an alignment read from a GIS file's layer (gis_writer.h).
// Built as a module of its own, the only code of the program that links GDAL.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <exception>
#include <new>
#include <string>

#include "formats/gis/gdal_crs.h"
#include "formats/gis/gdal_guarded.h"
#include "formats/gis/gdal_layers.h"
#include "formats/gis/gdal_lines.h"
#include "formats/gis/gdal_source.h"
#include "formats/gis/gis_writer.h"

namespace offset_survey::formats::gis {

namespace {

// Drivers whose formats are in longitude and latitude by their standards (RFC 7946, KML):
// the book's coordinates are reprojected into WGS 84 for them.
bool lon_lat_driver(std::string_view driver) {
  return driver == "GeoJSON" || driver == "GeoJSONSeq" || driver == "KML" || driver == "LIBKML";
}

// A driver whose datasets live in memory (Memory, MEM) or in a database or a web service
// it connects to (PG:, MYSQL:, ES:, ...): a run through it would end with nothing in
// --output's place.
bool writes_no_file(GDALDriver& driver) {
  const std::string_view name = driver.GetDescription();
  if (name == "Memory" || name == "MEM") return true;
  return driver.GetMetadataItem(GDAL_DMD_CONNECTION_PREFIX) != nullptr &&
         driver.GetMetadataItem(GDAL_DMD_EXTENSION) == nullptr &&
         driver.GetMetadataItem(GDAL_DMD_EXTENSIONS) == nullptr;
}

// A driver that writes vector files.
GDALDriver* vector_driver(const std::string& name, std::string& error) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(name.c_str());
  if (driver == nullptr || driver->GetMetadataItem(GDAL_DCAP_VECTOR) == nullptr) {
    error = "no GDAL vector driver is called '" + name + "'";
    return nullptr;
  }
  if (driver->GetMetadataItem(GDAL_DCAP_CREATE) == nullptr) {
    error = "GDAL's " + name + " driver cannot write files";
    return nullptr;
  }
  if (writes_no_file(*driver)) {
    error = "GDAL's " + name +
            " driver writes no file: its results would be lost; name a driver of a file format";
    return nullptr;
  }
  return driver;
}

class Module final : public GisModule {
 public:
  std::unique_ptr<GisReader> read(const GisSource& source, std::string& error) override;
  std::unique_ptr<GisWriter> open(const GisRequest& request, std::string& error) override;
  GisLines read_lines(const GisLineSource& source) override;
};

std::unique_ptr<GisReader> Module::read(const GisSource& source, std::string& error) {
  try {
    GDALAllRegister();
    return guarded(open_source(source, error));
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  return nullptr;
}

std::unique_ptr<GisWriter> Module::open(const GisRequest& request, std::string& error) {
  try {
    GDALAllRegister();
    // SQLite's own page cache (2 MB) makes a GeoPackage of a million points read back and
    // write again its pages all along, half again the time; 16 MB holds them, and keeps the
    // run's memory bounded. A user's own setting stands.
    if (CPLGetConfigOption("OGR_SQLITE_CACHE", nullptr) == nullptr) {
      CPLSetConfigOption("OGR_SQLITE_CACHE", "16");
    }
    Target target;
    target.lon_lat = lon_lat_driver(request.driver);
    GDALDriver* driver = nullptr;
    {
      // What is wrong is said once, by the program, not also by GDAL on standard error.
      CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
      driver = vector_driver(request.driver, error);
      if (driver == nullptr) return nullptr;
      if (!request.crs.empty() && !read_crs(request.crs, target.book_crs, error)) return nullptr;
    }
    if (target.lon_lat && request.crs.empty()) {
      error = request.driver +
              " is in longitude and latitude (WGS 84): give the book's coordinate reference "
              "system with --crs, to reproject its points from";
      return nullptr;
    }
    return guarded(open_layers(*driver, request, std::move(target), error));
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  return nullptr;
}

GisLines Module::read_lines(const GisLineSource& source) {
  GisLines failed;
  try {
    GDALAllRegister();
    return read_layer_lines(source);
  } catch (const std::bad_alloc&) {
    failed.error = "out of memory";
  } catch (const std::exception& failure) {
    failed.error = failure.what();
  }
  return failed;
}

Module module;

}  // namespace

}  // namespace offset_survey::formats::gis

extern "C" __attribute__((visibility("default"))) offset_survey::formats::GisModule*
OFFSET_SURVEY_GIS_ENTRY() {
  return &offset_survey::formats::gis::module;
}
