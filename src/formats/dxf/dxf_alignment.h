// The alignments of a DXF drawing, read by a reader of our own so that arcs stay exact
// circular arcs, never chords:
// - each LWPOLYLINE is an alignment: its vertices (groups 10, 20) joined by lines, or by
//   circular arcs where a vertex's bulge (group 42, the tangent of a quarter of the angle
//   the piece turns through, positive counter-clockwise) is not 0; flag 1 of group 70
//   closes it back to its first vertex;
// - the LINE and ARC entities of a layer are one alignment, chained by their ends within
//   1 mm, each taken in the direction that continues the chain (formats/dxf/dxf_chain.h says
//   where the chain starts);
// - an alignment's name is its layer (group 8), so a layer holds one: a second polyline or
//   chain on it is a fault, since its name could never choose it; its stations start at 0
//   and its unit is the book's, as a CSV polyline's; alignments come in the order they start
//   in the file;
// - a piece shorter than 1 mm is left out, as a CSV polyline leaves out a repeated vertex,
//   and the next piece starts where the last one kept ends;
// - other entities and sections are passed over; a file without one piece of 1 mm or more
//   is a fault.
// DXF's first coordinate is the easting and its second the northing: a point (10 = E,
// 20 = N) is x = N, y = E here, and a counter-clockwise arc is a left turn
// (formats/dxf/dxf_parts.h).
//
// A fault is an AlignmentFileError at the line it is found on: for a value, the value's
// line; for an entity as a whole, its group 0's value line ("LINE", "ARC").
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_ALIGNMENT_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_ALIGNMENT_H

#include <string_view>

#include "formats/alignment_file.h"

namespace offset_survey::formats {

AlignmentReading read_dxf_alignments(std::string_view bytes);

// Whether the bytes are a DXF file: the first line that is not blank, after a byte-order
// mark, is the group code 0, and the line after it SECTION.
bool is_dxf(std::string_view bytes);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_ALIGNMENT_H
