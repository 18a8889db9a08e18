// The field book's results as a DXF drawing, written by the program itself. GDAL is not used
// for it, though it writes the other GIS files: GDAL 3.6's DXF writer turns a circular arc
// (CIRCULARSTRING) into a polyline of its vertices, puts every feature on the layer its
// `Layer` field names without a table to give the layers colours, and sizes text in absolute
// units whatever the drawing's size; a plan to hand over needs exact arcs, layers by kind in
// colours of their own, points at their heights and text that can be read where it is
// printed. DXF text is simple, and a DXF run then needs no GDAL at all.
//
// The file is ASCII DXF R12 (AC1009): the last version that needs no handles, classes or
// objects section, and one every CAD program still reads (AutoCAD, BricsCAD, LibreCAD, QCAD)
// as GDAL does. R12 has no drawing unit ($INSUNITS came later): the drawing's unit is the
// book's. Its code page is ANSI_1252 (formats/dxf/dxf_names.h).
//
// Layers, each named after its kind and its base (an alignment's name, a base line's "line N"
// of the row that first used it), made as their first entity comes:
//   alignment-NAME or baseline-NAME, red (1): the alignment as LINEs and ARCs, each arc
//     exact, with the design's centre and radius; its clothoids as LINEs, chords within the
//     request's tolerance; a base line as one LINE from A to B
//   points-NAME, blue (5): each row's point, a POINT whose elevation (group 30) is its height,
//     none where it has none (never a false 0)
//   ids-NAME, black or white (7): each point's id, a TEXT beside it
//   keypoints-NAME, magenta (6): the alignment's start, joints and end, each a POINT at the
//     design profile's height there, and a TEXT of its kind and station
//   perpendiculars-NAME, grey (8): foot to point, a POLYLINE of two vertices (not a LINE, so
//     that the file still reads as an alignment file: a layer's LINEs make one chain there)
// A name is cleaned of what a layer's name cannot hold (formats/dxf/dxf_names.h); two bases
// whose cleaned names are the same, in any case, are told apart by " (2)", " (3)", ...
//
// Text is sized by the rule of formats/dxf/dxf_scale.h, from the drawing's extent, which is
// known only at the end: the entities go to a scratch file (io/scratch_file.h), each text
// as a record of its own, and close() writes the header, the tables and then the entities,
// each text at its height. Memory stays O(bases), whatever the number of points.
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_WRITER_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_WRITER_H

#include <memory>
#include <string>

#include "formats/gis/gis_writer.h"
#include "io/buffered_writer.h"

namespace offset_survey::formats {

// What to write: the file's bytes go to `out` at close() (the caller puts them in place);
// `path` the file, beside which the scratch file is made; `metres_per_unit`: the book's unit;
// `perpendiculars`: whether they are drawn.
struct DxfRequest {
  std::string path;
  double metres_per_unit = 1;
  bool perpendiculars = false;
};

// A writer, or null with `error` saying why (the scratch file could not be made).
std::unique_ptr<GisWriter> open_dxf(io::BufferedWriter& out, const DxfRequest& request,
                                    std::string& error);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_WRITER_H
