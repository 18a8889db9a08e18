// The alignments of a GIS file's layer of lines (read by the GDAL module, gis_writer.h's
// GisLines): each feature's line is an alignment, its vertices joined by straight pieces,
// and each arc of a CircularString or CompoundCurve, given by its start, a point on it and
// its end, kept an exact circular arc. Its name is the feature's field `name`, which
// --alignment-name matches; so two lines of one name are a fault, as the second could never
// be chosen. Its stations are its fields start_station and equations (gis_stations.h), as
// the bases layer of a GeoPackage of results has them; without them stations start at 0. The
// unit is the book's, as a CSV polyline's.
//
// As in a DXF polyline, a piece shorter than 1 mm is left out and the next starts where the
// last one kept ends; a line with no piece of 1 mm or more is no alignment.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GIS_ALIGNMENT_H
#define OFFSET_SURVEY_FORMATS_GIS_GIS_ALIGNMENT_H

#include "formats/alignment_file.h"
#include "formats/gis/gis_writer.h"

namespace offset_survey::formats {

AlignmentReading read_gis_alignments(GisLines lines);

// The bulge of the arc from `from` through `on` to `to` (the tangent of a quarter of the
// angle it turns through, positive for a left turn), 0 where the three are on a line in
// that order; none where `on` is not between them on a line, or the points are equal.
//   ((0, 0), (70.71, -29.29), (100, -100)) -> tan(pi/8): heading north, turning left
std::optional<double> arc_bulge(const PlanPoint& from, const PlanPoint& on, const PlanPoint& to);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_GIS_GIS_ALIGNMENT_H
