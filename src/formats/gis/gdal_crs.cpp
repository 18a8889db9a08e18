/*
 * Turns the text of --crs into a projected system with its axes in GIS order, and tells a
 * placeholder plane by its name.
 */
#include "formats/gis/gdal_crs.h"

#include <string_view>

namespace offset_survey::formats::gis {

bool read_crs(const std::string& text, OGRSpatialReference& crs, std::string& error) {
  if (crs.SetFromUserInput(text.c_str()) != OGRERR_NONE) {
    error = "--crs: PROJ cannot read '" + text + "' as a coordinate reference system";
    return false;
  }
  // Otherwise an EPSG system that lists northing first would take its coordinates in that order,
  // swapped against the easting, northing points.
  crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  if (crs.IsGeographic() != 0) {
    error = "--crs: " + std::string(crs.GetName()) +
            " is geographic (longitude and latitude); a field book's coordinates are "
            "projected: give the projected system they are in";
    return false;
  }
  return true;
}

bool undefined_plane(const OGRSpatialReference& crs) {
  const char* name = crs.GetName();
  // The null test comes before the string_view, which cannot be made from null.
  return crs.IsLocal() != 0 && name != nullptr &&
         std::string_view(name).starts_with("Undefined Cartesian SRS");
}

}  // namespace offset_survey::formats::gis
