#include "formats/gis/gdal_source.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "formats/gis/gdal_dataset.h"
#include "formats/gis/gdal_errors.h"
#include "numbers/result_format.h"

namespace offset_survey::formats::gis {

namespace {

constexpr std::size_t kPiece = std::size_t{64} * 1024;

bool is_xy(std::string_view name) {
  return name.size() == 1 && (name[0] == 'x' || name[0] == 'X' || name[0] == 'y' || name[0] == 'Y');
}

// The shortest digits that the book's own number reader takes back to the very double. That
// reader rounds twice, so the correctly rounded shortest digits (std::to_chars) are not
// always enough. Infinities and NaN keep to_chars' words, which the reader refuses.
void put_double(std::string& out, double value) {
  if (std::isfinite(value)) {
    out += format_shortest(value).view();
    return;
  }
  std::array<char, 32> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

class LayerCsv final : public GisReader {
 public:
  LayerCsv(Dataset dataset, OGRLayer& layer, const GisSource& source)
      : dataset_(std::move(dataset)), layer_(layer), source_(source) {
    OGRFeatureDefn& definition = *layer.GetLayerDefn();
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
      if (!source.points || !is_xy(definition.GetFieldDefn(i)->GetNameRef())) {
        fields_.push_back(i);
      }
    }
  }

  ~LayerCsv() override {
    const ErrorCatch::Scope scope(errors_);
    dataset_.reset();
  }
  LayerCsv(const LayerCsv&) = delete;
  LayerCsv& operator=(const LayerCsv&) = delete;

  std::string_view read() override;
  const std::string& error() const override { return error_; }

 private:
  void put_field(std::string_view text);
  void put_header();
  void put_row(OGRFeature& feature);
  void put_point(const OGRGeometry* geometry);

  ErrorCatch errors_;
  Dataset dataset_;  // closed in the destructor, under a scope of errors_
  OGRLayer& layer_;
  GisSource source_;
  std::vector<int> fields_;
  bool started_ = false;
  bool ended_ = false;
  std::string piece_;
  std::string error_;
};

// A field as CSV writes it: quoted where it holds the delimiter, a quote or a line end.
void LayerCsv::put_field(std::string_view text) {
  const bool quoted =
      text.find_first_of(std::string{source_.delimiter, '"', '\r', '\n'}) != std::string_view::npos;
  if (!quoted) {
    piece_ += text;
    return;
  }
  piece_ += '"';
  for (const char c : text) {
    if (c == '"') piece_ += '"';
    piece_ += c;
  }
  piece_ += '"';
}

void LayerCsv::put_header() {
  OGRFeatureDefn& definition = *layer_.GetLayerDefn();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) piece_ += source_.delimiter;
    put_field(definition.GetFieldDefn(fields_[i])->GetNameRef());
  }
  if (source_.points) {
    if (!fields_.empty()) piece_ += source_.delimiter;
    piece_ += std::string("x") + source_.delimiter + "y";
  }
  piece_ += '\n';
}

// A point's northing and easting; a feature with no point gives its geometry's name
// instead, which the book's reader then reports as the row's x.
void LayerCsv::put_point(const OGRGeometry* geometry) {
  if (geometry == nullptr || geometry->IsEmpty() != 0) {
    piece_ += source_.delimiter;
    return;
  }
  if (wkbFlatten(geometry->getGeometryType()) != wkbPoint) {
    piece_ += geometry->getGeometryName();
    piece_ += source_.delimiter;
    return;
  }
  const auto* point = geometry->toPoint();
  put_double(piece_, point->getY());
  piece_ += source_.delimiter;
  put_double(piece_, point->getX());
}

void LayerCsv::put_row(OGRFeature& feature) {
  bool first = true;
  for (const int field : fields_) {
    if (!first) piece_ += source_.delimiter;
    first = false;
    if (!feature.IsFieldSetAndNotNull(field)) continue;
    if (feature.GetFieldDefnRef(field)->GetType() == OFTReal) {
      put_double(piece_, feature.GetFieldAsDouble(field));
    } else {
      put_field(feature.GetFieldAsString(field));
    }
  }
  if (source_.points) {
    if (!first) piece_ += source_.delimiter;
    put_point(feature.GetGeometryRef());
  }
  piece_ += '\n';
}

std::string_view LayerCsv::read() {
  const ErrorCatch::Scope scope(errors_);
  piece_.clear();
  if (!started_) {
    started_ = true;
    put_header();
  }
  while (!ended_ && piece_.size() < kPiece) {
    std::unique_ptr<OGRFeature> feature(layer_.GetNextFeature());
    if (!feature) {
      ended_ = true;
      if (errors_.failed()) {
        error_ = errors_.take("");
        piece_.clear();
      }
      break;
    }
    put_row(*feature);
  }
  return piece_;
}

}  // namespace

std::unique_ptr<GisReader> open_source(const GisSource& source, std::string& error) {
  ErrorCatch errors;
  const ErrorCatch::Scope scope(errors);
  Dataset dataset = open_vector(source.path);
  if (!dataset) {
    error = errors.take("GDAL cannot open it as a vector file");
    return nullptr;
  }
  OGRLayer* layer = choose_layer(*dataset, source.layer, "--layer", error);
  if (layer == nullptr || !crs_fits(*layer, source.crs, error)) return nullptr;
  return std::make_unique<LayerCsv>(std::move(dataset), *layer, source);
}

}  // namespace offset_survey::formats::gis
