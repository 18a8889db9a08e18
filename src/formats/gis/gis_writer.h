// The field book's results as a GIS file, and a book from a GIS file's layer: the
// interface between the program and its GDAL module (formats/gis/), which alone links GDAL.
// Linking GDAL costs a run about 80 ms of start-up and 35 MiB, so the program loads the
// module (gis_module.h) only when a run reads or writes such a file, and a CSV run never
// maps it.
//
// Both sides are built from this header by the same build; the module's entry point carries
// the interface's version in its name, so a module of another build is refused, not misread. No
// exception crosses from the module: each call says whether it worked, and error() why not.
//
// Coordinates as everywhere in this program: x the northing, y the easting. The module
// writes every geometry as (easting, northing), the order GIS and CAD programs expect,
// whatever order the coordinate reference system's own definition states.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GIS_WRITER_H
#define OFFSET_SURVEY_FORMATS_GIS_GIS_WRITER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace offset_survey::formats {

enum class GisFieldKind : std::uint8_t { text, real, integer };

struct GisField {
  std::string_view name;
  GisFieldKind kind = GisFieldKind::text;
};

// A point's field: its text as the CSV would show it, and for a real or integer field the
// value of that text.
struct GisValue {
  std::string_view text;
  double number = 0;
};

// A step of a line's path, from where the last step ended (or the first step's point): a
// straight segment to (x, y), or a circular arc through (mid_x, mid_y) to (x, y). The first
// step of a path gives its start; its `arc` is false. An arc of an alignment also has its
// centre and its radius as the design has them (radius 0: not known), which three rounded
// points of a long flat arc pin only roughly.
struct GisStep {
  double x = 0;
  double y = 0;
  bool arc = false;
  double mid_x = 0;
  double mid_y = 0;
  double centre_x = 0;
  double centre_y = 0;
  double radius = 0;
};

// An alignment's stations as the bases layer keeps them, so that the layer read back as an
// alignment counts as the design does: the start station, and the equations as text, each
// "INTERNAL:AHEAD" (the station where it stands, counted from the start as if there were no
// equations, and the station from there on), separated by "; ". A base line has none: its
// chainage counts from A.
struct GisStations {
  bool known = false;
  double start = 0;
  std::string equations;
};

// A key point of an alignment (its start, a joint, its end): where it is, the height of the
// design profile there (none: the alignment has none), the unit vector square to the
// alignment there, to its left, and its label (kind and station).
struct GisKeyPoint {
  double x = 0;
  double y = 0;
  std::optional<double> z;
  double left_x = 0;
  double left_y = 0;
  std::string_view label;
};

// What to write: the file (a name whose extension the driver expects), the GDAL driver's
// short name, the book's coordinate reference system as PROJ reads it (empty: none given),
// whether the points' perpendiculars get a layer of their own, and the farthest a chord may
// stray from an arc it stands for where the format keeps no curves, in the book's unit.
struct GisRequest {
  std::string path;
  std::string driver;
  std::string crs;
  bool perpendiculars = false;
  double tolerance = 0.001;
};

// The layers of one file: `points`, then where the format holds more than one layer,
// `bases` (each base line or alignment once) and `perpendiculars` (foot to point). A DXF
// drawing, which the program writes itself (formats/dxf/dxf_writer.h), has its layers by
// kind and base instead.
class GisWriter {
 public:
  virtual ~GisWriter() = default;

  // The points layer's fields, in order, and whether its points have heights (a layer of
  // 3D points). False where they cannot be made, and where the perpendiculars were asked for
  // but the format holds one layer.
  virtual bool begin_points(std::span<const GisField> fields, bool heights) = 0;
  bool begin_points(std::span<const GisField> fields) { return begin_points(fields, false); }
  // A point with its height (none: the point has none, never written as 0), its fields (one
  // per field of begin_points), the name of its base and its id (empty: none). In a layer
  // with heights, a point without one stays 2D where the format keeps each point's own
  // dimension (GeoPackage, GeoJSON, GeoJSONSeq, KML, DXF); any other format cannot tell it
  // from a height of 0, and the point is refused. The height is the book's, in its unit: a
  // format in longitude and latitude has it in metres, not reprojected as an ellipsoidal
  // height would be.
  virtual bool point(double x, double y, std::optional<double> z, std::span<const GisValue> values,
                     std::string_view base, std::string_view id) = 0;
  bool point(double x, double y, std::span<const GisValue> values, std::string_view base,
             std::string_view id) {
    return point(x, y, std::nullopt, values, base, id);
  }
  // A base line or an alignment, once: its name (empty: none), the line of the book's row
  // that first used it, its stations and its path. Ignored where the format holds one layer.
  virtual bool base(std::string_view name, std::string_view label, std::int64_t first_line,
                    const GisStations& stations, std::span<const GisStep> path) = 0;
  // A key point of an alignment with the name of its base. Only a drawing marks them; other
  // formats ignore them.
  virtual bool key_point(const GisKeyPoint& key, std::string_view base) {
    (void)key, (void)base;
    return true;
  }
  // A point's perpendicular from its foot (fx, fy) to it, with the name of its base and the
  // point's id (empty: none); only when asked for.
  virtual bool perpendicular(double fx, double fy, double x, double y, std::string_view base,
                             std::string_view id) = 0;
  // Finishes and closes the file.
  virtual bool close() = 0;

  // Why the last call failed.
  virtual const std::string& error() const = 0;
  // What GDAL warned about on the way (a field name cut short for a Shapefile, say), each
  // once.
  virtual const std::vector<std::string>& warnings() const = 0;
};

// A book from a GIS file's layer, as the CSV the book's reader takes: a header of the
// layer's field names, then a row a feature; with `points`, the point's northing and
// easting as two more columns x and y, written with every digit (17 significant) so that
// they read back to the very doubles (a field of the layer called x or y gives way to
// them). The delimiter is the book's.
struct GisSource {
  std::string path;
  std::string layer;  // empty: the file's one layer
  std::string crs;    // --crs, which the layer's own must be; empty: any projected one
  char delimiter = ',';
  bool points = false;
};

class GisReader {
 public:
  virtual ~GisReader() = default;
  // The next piece of the CSV; empty at the end, or after a failure (error()).
  virtual std::string_view read() = 0;
  virtual const std::string& error() const = 0;
};

// The lines of a GIS file's layer, for --alignment: the layer by name, else the file's only
// layer of lines, else its only layer; its CRS checked as a book's layer's is.
struct GisLineSource {
  std::string path;
  std::string layer;  // --alignment-layer; empty: none given
  std::string crs;    // --crs; empty: any projected one
};

// A feature's line: the value of its field `name` (any case; empty where the layer has
// none), its place in the layer as a CSV line (the first feature is line 2, after a header),
// and its path, arcs kept as arcs. A line of a multi-line feature is its one part. Its
// stations are the texts of its fields `start_station` and `equations` (GisStations), empty
// where it has none; a real field's text reads back to its very double.
struct GisLine {
  std::string name;
  std::int64_t line = 0;
  std::vector<GisStep> path;
  std::string start_station;
  std::string equations;
};

// The layer's lines, or an error at a feature's line (0: the file or the layer as a whole).
struct GisLines {
  std::vector<GisLine> lines;
  std::int64_t error_line = 0;
  std::string error;
};

class GisModule {
 public:
  // A reader of `source`, or null with `error` saying why (a file GDAL cannot open, no such
  // layer, several and none chosen, a layer in longitude and latitude or in another system
  // than --crs).
  virtual std::unique_ptr<GisReader> read(const GisSource& source, std::string& error) = 0;
  // A writer of `request`, or null with `error` saying why (an unknown driver, one that
  // writes no vector files, a CRS PROJ cannot read, a geographic one, a format of longitude
  // and latitude without a CRS to take them from).
  virtual std::unique_ptr<GisWriter> open(const GisRequest& request, std::string& error) = 0;
  // Every line of a layer: a feature that is no line, or a line of several parts, is an
  // error at its line.
  virtual GisLines read_lines(const GisLineSource& source) = 0;

 protected:
  ~GisModule() = default;
};

}  // namespace offset_survey::formats

// The module's one entry point, by its name in the module's symbols.
#define OFFSET_SURVEY_GIS_ENTRY offset_survey_gis_module_6
inline constexpr const char* kGisEntryName = "offset_survey_gis_module_6";
extern "C" offset_survey::formats::GisModule* OFFSET_SURVEY_GIS_ENTRY();

#endif  // OFFSET_SURVEY_FORMATS_GIS_GIS_WRITER_H
