#include "formats/gis/gdal_fields.h"

#include <cpl_conv.h>
#include <cpl_string.h>

#include <cmath>
#include <cstddef>
#include <utility>

namespace offset_survey::formats::gis {

char** layer_options(const std::string& driver, const std::string& path) {
  char** options = nullptr;
  if (driver == "GeoJSON") {
    // RFC 7946, and nine decimals of a degree: a tenth of a millimetre on the ground.
    options = CSLSetNameValue(options, "RFC7946", "YES");
    options = CSLSetNameValue(options, "COORDINATE_PRECISION", "9");
  }
  // UTF-8 field values kept as they are, with a .cpg saying so, not recoded to Latin-1.
  if (driver == "ESRI Shapefile") options = CSLSetNameValue(options, "ENCODING", "UTF-8");
  // The features before their index in a file beside the output, not in /tmp: its writes
  // are checked, and it goes with the rest should the run be ended.
  if (driver == "FlatGeobuf") {
    options = CSLSetNameValue(options, "TEMPORARY_DIR", CPLGetPath(path.c_str()));
  }
  return options;
}

OGRFieldType field_type(GisFieldKind kind) {
  switch (kind) {
    case GisFieldKind::real: return OFTReal;
    case GisFieldKind::integer: return OFTInteger64;
    case GisFieldKind::text: break;
  }
  return OFTString;
}

namespace {

std::string own_column(const std::string& name, const std::string& driver, const char* holds) {
  return "the column '" + name + "' has the name of the column " + driver + " keeps " + holds +
         " in: rename it";
}

std::string same_but_case(const std::string& first, const std::string& second,
                          const std::string& driver) {
  return "the columns '" + first + "' and '" + second + "' differ only in case, which " + driver +
         " takes for one name: rename one";
}

}  // namespace

bool names_fit(OGRLayer& layer, const std::string& driver, std::span<const GisField> fields,
               std::string& error) {
  const std::pair<const char*, const char*> own[] = {{layer.GetFIDColumn(), "its feature ids"},
                                                     {layer.GetGeometryColumn(), "the points"}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string name(fields[i].name);
    for (const auto& [column, holds] : own) {
      if (column != nullptr && *column != 0 && EQUAL(name.c_str(), column)) {
        error = own_column(name, driver, holds);
        return false;
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      const std::string earlier(fields[j].name);
      if (EQUAL(name.c_str(), earlier.c_str())) {
        error = same_but_case(earlier, name, driver);
        return false;
      }
    }
  }
  return true;
}

void set_value(OGRFeature& feature, int field, const GisValue& value, std::string& scratch) {
  const double number = value.number;
  switch (feature.GetFieldDefnRef(field)->GetType()) {
    case OFTReal:
      if (std::isfinite(number)) feature.SetField(field, number);
      break;
    case OFTInteger64:
      // -2^63 is the least GIntBig, 2^63 the first double past the largest.
      if (number >= -0x1p63 && number < 0x1p63) {
        feature.SetField(field, static_cast<GIntBig>(number));
      }
      break;
    default:
      // GDAL takes a field's text up to its terminating zero.
      scratch.assign(value.text);
      feature.SetField(field, scratch.c_str());
  }
}

}  // namespace offset_survey::formats::gis
