// An alignment's stations in the bases layer of a GIS file (gis_writer.h's GisStations):
// written from an alignment, and read back from a layer's line, so that a road read from its
// own GeoPackage counts its stations as its design file does.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GIS_STATIONS_H
#define OFFSET_SURVEY_FORMATS_GIS_GIS_STATIONS_H

#include <optional>
#include <vector>

#include "formats/alignment_file.h"
#include "formats/gis/gis_writer.h"

namespace offset_survey::formats {

// The start station and the equations of `definition`, each number as the shortest text the
// book's reader takes back to the very double.
//   start 1000, an equation 50 along ahead 2000 -> {true, 1000, "1050:2000"}
GisStations gis_stations(const AlignmentDefinition& definition);

// The stations of `line` (its fields start_station and equations) given to `built`, which
// holds its alignment; nothing to do where it has neither. The fault at the line's feature,
// or nothing.
std::optional<AlignmentFileError> read_gis_stations(const GisLine& line, AlignmentDefinition& built,
                                                    std::vector<AlignmentWarning>& warnings);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_GIS_GIS_STATIONS_H
