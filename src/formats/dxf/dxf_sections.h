// The parts of a DXF R12 drawing around its entities, and the groups they are all made of:
// the HEADER (version, code page, extent, size of a point's mark, default text height), the
// TABLES (the line type CONTINUOUS, each layer with its colour, the text style STANDARD),
// the start of ENTITIES, and the end of the file. Part of the DXF writer
// (formats/dxf/dxf_writer.h).
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_SECTIONS_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_SECTIONS_H

#include <span>
#include <string>
#include <string_view>

#include "io/buffered_writer.h"

namespace offset_survey::formats::dxf {

// A group: its code, right-aligned in three characters as AutoCAD writes it, then its value,
// each on its own line.
void put_group(io::BufferedWriter& out, int code, std::string_view value);
// A number's group, with the shortest digits that read back to the very double, written
// without an exponent, which some CAD readers do not take.
void put_number(io::BufferedWriter& out, int code, double value);
// The digits of format_shortest's `shortest` without its exponent, from 1e-30 to 1e30.
//   "5e+06" -> "5000000"   "-1.25e-05" -> "-0.0000125"   "1.5e+01" -> "15"   "0.1" -> "0.1"
std::string fixed_digits(std::string_view shortest);

struct DxfLayer {
  std::string name;  // as the file holds it (formats/dxf/dxf_names.h)
  int colour = 7;    // AutoCAD's colour index: 1 red, 5 blue, 6 magenta, 7 black or white, 8 grey
};

// Where the drawing's entities lie: east, north and height; empty while nothing is in.
struct DxfExtent {
  bool empty = true;
  bool heights = false;  // some entity has a height
  double low[3] = {0, 0, 0};
  double high[3] = {0, 0, 0};
  void add(double east, double north);
  void add_height(double z);
};

// Everything before the first entity. `layers` besides layer 0, which every drawing has;
// `mark`: the size of a POINT's mark, `text`: the default text height, both in drawing units.
void put_head(io::BufferedWriter& out, const DxfExtent& extent, std::span<const DxfLayer> layers,
              double mark, double text);
// Everything after the last entity.
void put_tail(io::BufferedWriter& out);

}  // namespace offset_survey::formats::dxf

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_SECTIONS_H
