// What a run of the field-book program is asked to do, and the reading of the option values
// that carry numbers or lists. Each reader returns the value or a message saying what is
// wrong with the text; the command line itself is read in command_line.
#ifndef OFFSET_SURVEY_BATCH_OPTIONS_H
#define OFFSET_SURVEY_BATCH_OPTIONS_H

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "batch/station_text.h"
#include "geometry/offset_point.h"

namespace offset_survey::batch {

// A base line given on the command line; without LENGTH the coordinates' own length is used.
struct BaseOption {
  double xA = 0;
  double yA = 0;
  double xB = 0;
  double yB = 0;
  std::optional<double> measuredLengthAB;
};

// The largest accepted difference between the measured and the coordinate length, as
// "A:B": a difference of A metres in B.
struct Tolerance {
  double difference = 1;
  double per = 1000;
  std::string text = "1:1000";
};

// --stake-tolerance H[,V]: how far a staked point may lie from its design, in plan and in
// height.
struct StakeTolerance {
  double plan = 0;
  std::optional<double> height;
};

struct Options {
  std::string input = "-";
  bool input_given = false;  // FILE was on the command line, "-" included
  bool inverse = false;
  // The offset's sign gives the side, negative left, as road-design reports write it; the
  // book has no side column, and inverse writes none.
  bool signed_offset = false;
  std::optional<BaseOption> base;
  // The alignment file (LandXML, DXF, a CSV polyline or a GIS file's lines) the rows are
  // computed along, instead of base lines; empty: none. The name picks one of its alignments
  // for the rows that name none of their own.
  std::string alignment;
  std::optional<std::string> alignment_name;
  // --alignment-layer: the GIS file's layer of lines; empty: its only one of lines.
  std::string alignment_layer;
  // --extend-ends: a chainage before the start or past the end, and a point before or beyond
  // them, along the tangent line there; without it such a row is an error.
  bool extend_ends = false;
  // The design profile, for heights: --profile's file (LandXML or a CSV of vertices; empty:
  // the alignment file's own profiles), and --profile-name, which chooses among several.
  std::string profile;
  std::optional<std::string> profile_name;
  // The crossfall of a row that gives none in a column `crossfall`, in percent: the change
  // in height per 100 of offset going outward, negative falling away.
  std::optional<double> crossfall;
  // The as-staked check: the book holds the design (chainage, offset, side) and the point
  // measured where it was staked (x, y, perhaps z); each row gets the design point and the
  // differences.
  bool as_staked = false;
  std::optional<StakeTolerance> stake_tolerance;
  char delimiter = ',';
  std::vector<std::string> columns;  // the output's columns; empty: all
  int decimals = 2;
  bool shortest = false;
  Tolerance tolerance;
  // Grid distance over ground distance; absent where not given, which is not the same as 1:
  // given at all, it excludes a measured length.
  std::optional<double> scale_factor;
  StationFormat station_format = StationFormat::plain;  // of the chainage column only
  bool keep_going = false;
  std::string sketch;  // the SVG file to draw the book into; empty: none
  // The SVG file to draw the alignment's longitudinal section into; empty: none.
  std::string profile_sketch;
  // The results' file; empty or "-": standard output. `format`: --format's NAME, csv or a
  // GDAL driver; empty: told by the file's extension (run_plan).
  std::string output;
  std::string format;
  std::string crs;    // the book's coordinate reference system, as PROJ reads it; empty: none
  std::string layer;  // --layer: which of a GIS book's layers; empty: its only one
  bool perpendiculars = false;
  // The setting-out list, made from the alignment alone instead of read from a book: a
  // station every `every` (with the joints between elements and the ends), or with
  // `key_points` the joints and ends alone; each at every one of `offsets`, in their order
  // (signed, negative on the left).
  std::optional<double> every;
  bool key_points = false;
  std::vector<double> offsets{0.0};

  bool setting_out() const { return every.has_value() || key_points; }
};

template <class T>
using Parsed = std::variant<T, std::string>;  // the value, or what is wrong

// "XA,YA,XB,YB[,LENGTH]". A and B must differ and LENGTH must be greater than 0 and finite.
Parsed<BaseOption> read_base(std::string_view text);
// "A:B" with A >= 0 and B > 0, e.g. "1:1000".
Parsed<Tolerance> read_tolerance(std::string_view text);
// A number greater than 0 and finite, e.g. "0.9996".
Parsed<double> read_scale_factor(std::string_view text);
// A finite number, e.g. "-2.5".
Parsed<double> read_crossfall(std::string_view text);
// "H" or "H,V", each 0 or more and finite, e.g. "0.02,0.015".
Parsed<StakeTolerance> read_stake_tolerance(std::string_view text);
// A distance greater than 0 and finite, e.g. "20".
Parsed<double> read_interval(std::string_view text);
// "A,B,...": finite numbers, e.g. "-5.5,0,5.5".
Parsed<std::vector<double>> read_offset_list(std::string_view text);
// "plain", "plus" or "plus100", in any case.
Parsed<StationFormat> read_station_format(std::string_view text);
// ",", ";", "tab" (or a tab character).
Parsed<char> read_delimiter(std::string_view text);
// The GDAL driver for --output FILE: --format's NAME where given, else the one of FILE's
// extension (.gpkg, .geojson, .fgb, .shp, .kml, .dxf, in any case); empty for CSV (.csv, or
// --format csv).
struct OutputFormat {
  std::string driver;
};
Parsed<OutputFormat> read_output_format(std::string_view file, std::string_view format);
// Whether FILE is a GIS file that GDAL reads a book or alignments from, by its extension:
// .gpkg, .geojson, .fgb, .shp or .kml. A DXF drawing is read by the program's own reader.
bool is_gis_file(std::string_view file);
// "a,b,c": names, none empty.
Parsed<std::vector<std::string>> read_column_list(std::string_view text);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_OPTIONS_H
