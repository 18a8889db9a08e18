#include "formats/gis/gdal_lines.h"

#include <ogr_feature.h>
#include <ogr_geometry.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "formats/gis/gdal_dataset.h"
#include "formats/gis/gdal_errors.h"
#include "numbers/result_format.h"

namespace offset_survey::formats::gis {

namespace {

// A layer's declared type says whether it may hold lines: a type of lines, or any type (a
// layer of bases mixes straight lines and curves).
bool may_hold_lines(OGRwkbGeometryType type) {
  switch (wkbFlatten(type)) {
    case wkbUnknown:
    case wkbLineString:
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbCurve:
    case wkbMultiLineString:
    case wkbMultiCurve: return true;
    default: return false;
  }
}

// Without a name: the file's only layer that may hold lines (a GeoPackage of results has its
// points beside its bases), else the only layer, else the listing of them all.
OGRLayer* line_layer(GDALDataset& dataset, const std::string& name, std::string& error) {
  if (name.empty()) {
    OGRLayer* only = nullptr;
    int lines = 0;
    for (int i = 0; i < dataset.GetLayerCount(); ++i) {
      OGRLayer* layer = dataset.GetLayer(i);
      if (may_hold_lines(layer->GetGeomType())) {
        only = layer;
        ++lines;
      }
    }
    if (lines == 1) return only;
  }
  return choose_layer(dataset, name, "--alignment-layer", error);
}

// A curve's vertices added to `path` as steps, (easting, northing) made (x, y) = (northing,
// easting). A curve that continues the path leaves out its first vertex, the path's end.
class PathBuilder {
 public:
  explicit PathBuilder(std::vector<GisStep>& path) : path_(path) {}

  // Why the geometry is no single line, or nothing.
  std::optional<std::string> add(const OGRGeometry& geometry);

 private:
  std::optional<std::string> add_simple(const OGRSimpleCurve& curve);
  std::optional<std::string> add_circular(const OGRCircularString& curve);
  std::optional<std::string> add_compound(const OGRCompoundCurve& curve);
  std::optional<std::string> add_part_of(const OGRGeometryCollection& parts);
  static GisStep vertex(const OGRSimpleCurve& curve, int i);

  std::vector<GisStep>& path_;
};

GisStep PathBuilder::vertex(const OGRSimpleCurve& curve, int i) {
  GisStep step;
  step.x = curve.getY(i);
  step.y = curve.getX(i);
  return step;
}

std::optional<std::string> PathBuilder::add_simple(const OGRSimpleCurve& curve) {
  for (int i = path_.empty() ? 0 : 1; i < curve.getNumPoints(); ++i) {
    path_.push_back(vertex(curve, i));
  }
  return std::nullopt;
}

// A circular string's vertices are its start, then a point on each arc and the arc's end.
std::optional<std::string> PathBuilder::add_circular(const OGRCircularString& curve) {
  const int count = curve.getNumPoints();
  if (count < 3 || count % 2 == 0) {
    return "a CIRCULARSTRING of " + std::to_string(count) + " points";
  }
  if (path_.empty()) path_.push_back(vertex(curve, 0));
  for (int i = 1; i + 1 < count; i += 2) {
    const GisStep mid = vertex(curve, i);
    GisStep step = vertex(curve, i + 1);
    step.arc = true;
    step.mid_x = mid.x;
    step.mid_y = mid.y;
    path_.push_back(step);
  }
  return std::nullopt;
}

std::optional<std::string> PathBuilder::add_compound(const OGRCompoundCurve& curve) {
  for (int i = 0; i < curve.getNumCurves(); ++i) {
    if (auto fault = add(*curve.getCurve(i))) return fault;
  }
  return std::nullopt;
}

std::optional<std::string> PathBuilder::add_part_of(const OGRGeometryCollection& parts) {
  if (parts.getNumGeometries() != 1) {
    return std::string("a ") + parts.getGeometryName() + " of " +
           std::to_string(parts.getNumGeometries()) +
           " parts: an alignment is one line, give each part a feature of its own";
  }
  return add(*parts.getGeometryRef(0));
}

std::optional<std::string> PathBuilder::add(const OGRGeometry& geometry) {
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbCircularString: return add_circular(*geometry.toCircularString());
    case wkbLineString:
    case wkbLinearRing: return add_simple(*geometry.toSimpleCurve());
    case wkbCompoundCurve: return add_compound(*geometry.toCompoundCurve());
    case wkbMultiLineString:
    case wkbMultiCurve: return add_part_of(*geometry.toGeometryCollection());
    default: return std::string("a ") + geometry.getGeometryName() + ", not a line";
  }
}

// The fields a line takes from its feature, by their index in the layer (-1: not there).
struct LineFields {
  int name = -1;
  int start_station = -1;
  int equations = -1;
};

// A field's text; a real field's the text the book's number reader takes back to its double.
std::string field_text(OGRFeature& feature, int field) {
  if (field < 0 || !feature.IsFieldSetAndNotNull(field)) return {};
  if (feature.GetFieldDefnRef(field)->GetType() == OFTReal) {
    const double value = feature.GetFieldAsDouble(field);
    if (std::isfinite(value)) return std::string(format_shortest(value).view());
  }
  return feature.GetFieldAsString(field);
}

// The feature's line, or why it has none.
std::optional<std::string> feature_line(OGRFeature& feature, const LineFields& fields,
                                        GisLine& line) {
  const OGRGeometry* geometry = feature.GetGeometryRef();
  if (geometry == nullptr || geometry->IsEmpty() != 0) return "no geometry";
  line.name = field_text(feature, fields.name);
  line.start_station = field_text(feature, fields.start_station);
  line.equations = field_text(feature, fields.equations);
  PathBuilder builder(line.path);
  if (auto fault = builder.add(*geometry)) return fault;
  if (line.path.size() < 2) return "a line of one vertex";
  return std::nullopt;
}

GisLines fail(std::int64_t line, std::string error) {
  GisLines failed;
  failed.error_line = line;
  failed.error = std::move(error);
  return failed;
}

GisLines layer_lines(OGRLayer& layer, ErrorCatch& errors) {
  GisLines lines;
  const OGRFeatureDefn& definition = *layer.GetLayerDefn();
  const LineFields fields{definition.GetFieldIndex("name"),
                          definition.GetFieldIndex("start_station"),
                          definition.GetFieldIndex("equations")};
  layer.ResetReading();
  // A feature's line is its place in the layer after a header line, as a book's row is.
  std::int64_t line = 1;
  for (std::unique_ptr<OGRFeature> feature(layer.GetNextFeature()); feature;
       feature.reset(layer.GetNextFeature())) {
    GisLine read;
    read.line = ++line;
    if (auto fault = feature_line(*feature, fields, read)) return fail(line, *fault);
    lines.lines.push_back(std::move(read));
  }
  if (errors.failed()) return fail(0, errors.take(""));
  if (lines.lines.empty())
    return fail(0, std::string("layer '") + layer.GetName() + "' has no lines");
  return lines;
}

}  // namespace

GisLines read_layer_lines(const GisLineSource& source) {
  ErrorCatch errors;
  const ErrorCatch::Scope scope(errors);
  Dataset dataset = open_vector(source.path);
  if (!dataset) return fail(0, errors.take("GDAL cannot open it as a vector file"));
  std::string error;
  OGRLayer* layer = line_layer(*dataset, source.layer, error);
  if (layer == nullptr || !crs_fits(*layer, source.crs, error)) return fail(0, error);
  // The dataset, declared after the scope, is closed before it ends: its errors are caught.
  return layer_lines(*layer, errors);
}

}  // namespace offset_survey::formats::gis
