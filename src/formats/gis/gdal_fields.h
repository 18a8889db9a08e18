// What a layer of the writer is made with and what its features' fields get: the driver's
// layer options, the fields' types, the names a format can hold, and a value as its field's
// type takes it.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_FIELDS_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_FIELDS_H

#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <span>
#include <string>

#include "formats/gis/gis_writer.h"

namespace offset_survey::formats::gis {

// The layer creation options of `driver` (to free with CSLDestroy), for the file `path` as
// GDAL writes it.
char** layer_options(const std::string& driver, const std::string& path);

OGRFieldType field_type(GisFieldKind kind);

// Whether `fields` can be the fields of `layer`, made by `driver`: none with the name of the
// layer's own column of feature ids or geometries (a GeoPackage's fid and geom), and no two
// that differ only in case, which GDAL (and SQLite) take for one name. Else `error` says
// which.
bool names_fit(OGRLayer& layer, const std::string& driver, std::span<const GisField> fields,
               std::string& error);

// `value` into the field: a real or integer field its number, left null where it is none or
// too large for an integer field (a cast of it would be undefined); any other its text,
// through `scratch`.
void set_value(OGRFeature& feature, int field, const GisValue& value, std::string& scratch);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_FIELDS_H
