#include "formats/gis/gdal_layers.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/gis/gdal_checked_files.h"
#include "formats/gis/gdal_crs.h"
#include "formats/gis/gdal_dataset.h"
#include "formats/gis/gdal_errors.h"
#include "formats/gis/gdal_fields.h"
#include "formats/gis/gdal_paths.h"
#include "io/write_failure.h"

namespace offset_survey::formats::gis {

namespace {

// Rows a transaction holds: large enough that committing costs nothing per row, small enough
// that a million-row book never has its whole journal at once.
constexpr std::int64_t kRowsPerTransaction = 100'000;

class GdalWriter final : public GisWriter {
 public:
  GdalWriter(GDALDriver& driver, const GisRequest& request, Target target);
  ~GdalWriter() override {
    const ErrorCatch::Scope scope(errors_);
    dataset_.reset();
  }
  GdalWriter(const GdalWriter&) = delete;
  GdalWriter& operator=(const GdalWriter&) = delete;

  bool opened(std::string& error);
  bool begin_points(std::span<const GisField> fields, bool heights) override;
  bool point(double x, double y, std::optional<double> z, std::span<const GisValue> values,
             std::string_view base, std::string_view id) override;
  bool base(std::string_view name, std::string_view label, std::int64_t first_line,
            const GisStations& stations, std::span<const GisStep> path) override;
  bool perpendicular(double fx, double fy, double x, double y, std::string_view base,
                     std::string_view id) override;
  bool close() override;
  const std::string& error() const override { return error_; }
  const std::vector<std::string>& warnings() const override { return errors_.warnings(); }

 private:
  // A write that failed is the cause of whatever GDAL made of it.
  bool fail(const char* otherwise) {
    error_ = errors_.take(otherwise);
    if (checked_failure() != 0) error_ = io::write_failure_text(checked_failure());
    return false;
  }
  OGRLayer* create_layer(const char* name, OGRwkbGeometryType type);
  bool create_fields(OGRLayer& layer, std::span<const GisField> fields, std::vector<int>& at);
  bool add(OGRLayer& layer, OGRFeature& feature, std::unique_ptr<OGRGeometry> geometry);
  bool reproject(OGRGeometry& geometry);
  bool insert(OGRLayer& layer, OGRFeature& feature, std::unique_ptr<OGRGeometry> geometry);
  bool keeps_points_without_height() const;
  bool no_height(std::string_view id);
  bool heights_optional();
  bool one_layer() const;
  bool create_line_layers();
  bool create_bases();
  bool create_perpendiculars();
  bool add_base(std::string_view name, std::int64_t line, const GisStations& stations,
                std::unique_ptr<OGRGeometry> geometry);
  bool add_perpendicular(std::string_view base, std::string_view id,
                         std::unique_ptr<OGRGeometry> geometry);
  bool next_transaction();
  bool write_held();
  void set_text(OGRFeature& feature, int field, std::string_view text);

  ErrorCatch errors_;
  GDALDriver& driver_;
  GisRequest request_;
  std::string path_;  // the file as GDAL writes it
  Target target_;
  OGRSpatialReference lon_lat_;
  OGRSpatialReference unknown_plane_{kUndefinedCartesian};
  std::unique_ptr<OGRCoordinateTransformation> to_lon_lat_;
  Dataset dataset_;
  OGRLayer* points_ = nullptr;
  OGRLayer* bases_ = nullptr;
  OGRLayer* perpendiculars_ = nullptr;
  // Where each layer's fields are, in the order they were asked for.
  std::vector<int> point_fields_;
  std::vector<int> base_fields_;
  std::vector<int> perpendicular_fields_;
  bool heights_ = false;  // the points are 3D
  // KML writes its layers one after the other: the lines are held until the points are in.
  bool one_layer_at_a_time_ = false;
  // A line held back: a base, or a perpendicular (`name` its base's, with its point's id).
  struct Held {
    bool base = false;
    std::string name;
    std::int64_t line = 0;
    GisStations stations;
    std::unique_ptr<OGRGeometry> geometry;
    std::string id;
  };
  std::vector<Held> held_;
  bool in_transaction_ = false;
  std::int64_t rows_ = 0;
  std::string scratch_;
  std::string error_;
};

GdalWriter::GdalWriter(GDALDriver& driver, const GisRequest& request, Target target)
    : driver_(driver), request_(request), target_(std::move(target)) {
  one_layer_at_a_time_ = driver.GetDescription() == std::string_view("KML");
}

bool GdalWriter::opened(std::string& error) {
  const ErrorCatch::Scope scope(errors_);
  if (target_.lon_lat) {
    lon_lat_.importFromEPSG(4326);
    lon_lat_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    to_lon_lat_.reset(OGRCreateCoordinateTransformation(&target_.book_crs, &lon_lat_));
    if (!to_lon_lat_) {
      error = errors_.take("PROJ finds no way from --crs to WGS 84 longitude and latitude");
      return false;
    }
  }
  // Only a driver that writes through GDAL's file layer can take the checked path.
  if (driver_.GetMetadataItem(GDAL_DCAP_VIRTUALIO) != nullptr) path_ = checked_path(request_.path);
  if (path_.empty()) path_ = request_.path;
  dataset_.reset(driver_.Create(path_.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset_) {
    error = errors_.take("GDAL could not create the file");
    return false;
  }
  return true;
}

OGRLayer* GdalWriter::create_layer(const char* name, OGRwkbGeometryType type) {
  char** options = layer_options(driver_.GetDescription(), path_);
  OGRSpatialReference* crs = nullptr;
  if (target_.lon_lat) {
    crs = &lon_lat_;
  } else if (!target_.book_crs.IsEmpty()) {
    crs = &target_.book_crs;
  } else if (driver_.GetDescription() == std::string_view("GPKG")) {
    // A GeoPackage's layer without a system is one of undefined geographic coordinates
    // (srs_id 0), degrees, unless it is said to be of undefined Cartesian ones (-1).
    crs = &unknown_plane_;
  }
  OGRLayer* layer = dataset_->CreateLayer(name, crs, type, options);
  CSLDestroy(options);
  return layer;
}

// Each field's place in the layer goes into `at`: a driver may have fields of its own before
// them (KML's Name and Description), and may change a name (a Shapefile cuts it to ten
// letters), so neither the order nor the name finds them again.
bool GdalWriter::create_fields(OGRLayer& layer, std::span<const GisField> fields,
                               std::vector<int>& at) {
  at.clear();
  for (const GisField& field : fields) {
    OGRFieldDefn definition(std::string(field.name).c_str(), field_type(field.kind));
    if (layer.CreateField(&definition) != OGRERR_NONE) return fail("a field could not be made");
    at.push_back(layer.GetLayerDefn()->GetFieldCount() - 1);
  }
  return true;
}

bool GdalWriter::begin_points(std::span<const GisField> fields, bool heights) {
  const ErrorCatch::Scope scope(errors_);
  heights_ = heights;
  points_ = create_layer("points", heights ? wkbPoint25D : wkbPoint);
  if (points_ == nullptr) return fail("the points layer could not be made");
  if (!names_fit(*points_, driver_.GetDescription(), fields, error_)) return false;
  if (!create_fields(*points_, fields, point_fields_)) return false;
  if (one_layer()) {
    if (request_.perpendiculars) {
      error_ = "--perpendiculars: " + std::string(driver_.GetDescription()) +
               " holds one layer, the points; write a GeoPackage (.gpkg) for the lines";
      return false;
    }
  } else if (!one_layer_at_a_time_ && !create_line_layers()) {
    return false;
  }
  return next_transaction();
}

// A format of one layer: one that says so, those that would make each layer a file of its
// own beside the one asked for, and a sequence of GeoJSON, which would mix the lines into
// the points' one layer.
bool GdalWriter::one_layer() const {
  const std::string_view driver = driver_.GetDescription();
  return driver == "ESRI Shapefile" || driver == "MapInfo File" || driver == "CSV" ||
         driver == "GeoJSONSeq" || dataset_->TestCapability(ODsCCreateLayer) == 0;
}

bool GdalWriter::create_line_layers() {
  return create_bases() && (!request_.perpendiculars || create_perpendiculars());
}

bool GdalWriter::create_bases() {
  bases_ = create_layer("bases", wkbUnknown);
  if (bases_ == nullptr) return fail("the bases layer could not be made");
  const GisField base_fields[] = {{"name", GisFieldKind::text},
                                  {"line", GisFieldKind::integer},
                                  {"start_station", GisFieldKind::real},
                                  {"equations", GisFieldKind::text}};
  return create_fields(*bases_, base_fields, base_fields_);
}

bool GdalWriter::create_perpendiculars() {
  perpendiculars_ = create_layer("perpendiculars", wkbLineString);
  if (perpendiculars_ == nullptr) return fail("the perpendiculars layer could not be made");
  const GisField fields[] = {{"base", GisFieldKind::text}, {"point", GisFieldKind::text}};
  return create_fields(*perpendiculars_, fields, perpendicular_fields_);
}

// A dataset that has no transactions (a Shapefile, GeoJSON) is written as it goes.
bool GdalWriter::next_transaction() {
  if (in_transaction_ && dataset_->CommitTransaction() != OGRERR_NONE) {
    return fail("the rows could not be committed");
  }
  in_transaction_ = dataset_->StartTransaction(FALSE) == OGRERR_NONE;
  CPLErrorReset();
  errors_.take("");
  return true;
}

// GDAL takes a field's text up to its terminating zero.
void GdalWriter::set_text(OGRFeature& feature, int field, std::string_view text) {
  scratch_.assign(text);
  feature.SetField(field, scratch_.c_str());
}

bool GdalWriter::add(OGRLayer& layer, OGRFeature& feature, std::unique_ptr<OGRGeometry> geometry) {
  return reproject(*geometry) && insert(layer, feature, std::move(geometry));
}

bool GdalWriter::reproject(OGRGeometry& geometry) {
  if (to_lon_lat_ && geometry.transform(to_lon_lat_.get()) != OGRERR_NONE) {
    return fail("a point could not be reprojected into longitude and latitude");
  }
  return true;
}

bool GdalWriter::insert(OGRLayer& layer, OGRFeature& feature,
                        std::unique_ptr<OGRGeometry> geometry) {
  feature.SetGeometryDirectly(geometry.release());
  if (layer.CreateFeature(&feature) != OGRERR_NONE) return fail("a feature could not be written");
  return true;
}

// The formats that keep each point's own dimension, so that a point without a height stays 2D
// beside 3D ones: GeoJSON and KML by their coordinates, a GeoPackage's geometries each with their
// own header (its layer says that Z is optional). Elsewhere a 2D point in a 3D layer is written
// with a Z of 0 (a Shapefile) or refused (a FlatGeobuf).
bool GdalWriter::keeps_points_without_height() const {
  const std::string_view driver = driver_.GetDescription();
  return driver == "GPKG" || driver == "GeoJSON" || driver == "GeoJSONSeq" || driver == "KML";
}

bool GdalWriter::no_height(std::string_view id) {
  error_ = (id.empty() ? std::string("a point") : "the point '" + std::string(id) + "'") +
           " has no height, which " + driver_.GetDescription() +
           " cannot tell from a height of 0 beside the points that have one: write a GeoPackage "
           "(.gpkg), GeoJSON, KML or DXF, which keep a point without one";
  return false;
}

bool GdalWriter::point(double x, double y, std::optional<double> z,
                       std::span<const GisValue> values, std::string_view /*base*/,
                       std::string_view id) {
  const ErrorCatch::Scope scope(errors_);
  if (heights_ && !z && !keeps_points_without_height()) return no_height(id);
  if (++rows_ % kRowsPerTransaction == 0 && !next_transaction()) return false;
  OGRFeature feature(points_->GetLayerDefn());
  for (std::size_t i = 0; i < values.size() && i < point_fields_.size(); ++i) {
    set_value(feature, point_fields_[i], values[i], scratch_);
  }
  // Only the plan position is reprojected: the height is the book's level, not an
  // ellipsoidal height that a change of datum would move. A format in longitude and latitude
  // has it in metres.
  auto geometry = std::make_unique<OGRPoint>(y, x);
  if (!reproject(*geometry)) return false;
  if (heights_ && z) {
    geometry->setZ(to_lon_lat_ ? *z * target_.book_crs.GetLinearUnits() : *z);
  }
  return insert(*points_, feature, std::move(geometry));
}

bool GdalWriter::base(std::string_view name, std::string_view /*label*/, std::int64_t first_line,
                      const GisStations& stations, std::span<const GisStep> path) {
  const ErrorCatch::Scope scope(errors_);
  if (path.empty() || (bases_ == nullptr && !one_layer_at_a_time_)) return true;
  const bool curves =
      !target_.lon_lat && !one_layer_at_a_time_ && bases_->TestCapability(OLCCurveGeometries) != 0;
  auto geometry = path_geometry(path, curves, request_.tolerance);
  if (one_layer_at_a_time_) {
    held_.push_back({true, std::string(name), first_line, stations, std::move(geometry), {}});
    return true;
  }
  return add_base(name, first_line, stations, std::move(geometry));
}

bool GdalWriter::add_base(std::string_view name, std::int64_t line, const GisStations& stations,
                          std::unique_ptr<OGRGeometry> geometry) {
  OGRFeature feature(bases_->GetLayerDefn());
  set_text(feature, base_fields_[0], name);
  feature.SetField(base_fields_[1], static_cast<GIntBig>(line));
  if (stations.known) {
    feature.SetField(base_fields_[2], stations.start);
    if (!stations.equations.empty()) set_text(feature, base_fields_[3], stations.equations);
  }
  return add(*bases_, feature, std::move(geometry));
}

bool GdalWriter::perpendicular(double fx, double fy, double x, double y, std::string_view base,
                               std::string_view id) {
  const ErrorCatch::Scope scope(errors_);
  if (!request_.perpendiculars) return true;
  auto line = std::make_unique<OGRLineString>();
  line->addPoint(fy, fx);
  line->addPoint(y, x);
  if (one_layer_at_a_time_) {
    held_.push_back({false, std::string(base), 0, {}, std::move(line), std::string(id)});
    return true;
  }
  return add_perpendicular(base, id, std::move(line));
}

bool GdalWriter::add_perpendicular(std::string_view base, std::string_view id,
                                   std::unique_ptr<OGRGeometry> geometry) {
  OGRFeature feature(perpendiculars_->GetLayerDefn());
  set_text(feature, perpendicular_fields_[0], base);
  if (!id.empty()) set_text(feature, perpendicular_fields_[1], id);
  return add(*perpendiculars_, feature, std::move(geometry));
}

// The lines held back, in layers made now that the points are in: the bases, then the
// perpendiculars.
bool GdalWriter::write_held() {
  if (!one_layer_at_a_time_ || points_ == nullptr) return true;
  for (const bool bases : {true, false}) {
    if (bases ? !create_bases() : request_.perpendiculars && !create_perpendiculars()) {
      return false;
    }
    for (Held& held : held_) {
      if (held.base != bases) continue;
      const bool added =
          bases ? add_base(held.name, held.line, held.stations, std::move(held.geometry))
                : add_perpendicular(held.name, held.id, std::move(held.geometry));
      if (!added) return false;
    }
  }
  held_.clear();
  return true;
}

// A GeoPackage's layer of 3D points says that its Z is optional (z = 2), not mandatory (1,
// what GDAL writes), since a point without a height is 2D there.
bool GdalWriter::heights_optional() {
  if (!heights_ || driver_.GetDescription() != std::string_view("GPKG")) return true;
  OGRLayer* result = dataset_->ExecuteSQL(
      "UPDATE gpkg_geometry_columns SET z = 2 WHERE lower(table_name) = 'points'", nullptr,
      nullptr);
  if (result != nullptr) dataset_->ReleaseResultSet(result);
  if (errors_.failed()) return fail("the points' heights could not be marked optional");
  return true;
}

bool GdalWriter::close() {
  const ErrorCatch::Scope scope(errors_);
  if (in_transaction_ && dataset_->CommitTransaction() != OGRERR_NONE) {
    return fail("the rows could not be committed");
  }
  in_transaction_ = false;
  if (!write_held() || !heights_optional()) return false;
  // Closing writes what GDAL still holds (a GeoPackage's spatial index, a Shapefile's
  // header): a failure there is a failure of the file.
  dataset_.reset();
  if (errors_.failed() || checked_failure() != 0) return fail("the file could not be finished");
  return true;
}

}  // namespace

std::unique_ptr<GisWriter> open_layers(GDALDriver& driver, const GisRequest& request, Target target,
                                       std::string& error) {
  auto writer = std::make_unique<GdalWriter>(driver, request, std::move(target));
  if (!writer->opened(error)) return nullptr;
  return writer;
}

}  // namespace offset_survey::formats::gis
