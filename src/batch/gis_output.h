// The computed rows into a GIS or CAD file's layers (formats/gis/gis_writer.h): each row a point
// with its fields; each base line or alignment, the first time a row uses it, a line of the
// bases layer, and an alignment's key points with their stations and design heights; with
// --perpendiculars, each point's perpendicular from its foot. Each base is named apart from
// every other: a second alignment of the same name (or of none) gets " (2)", and so on.
#ifndef OFFSET_SURVEY_BATCH_GIS_OUTPUT_H
#define OFFSET_SURVEY_BATCH_GIS_OUTPUT_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "batch/station_text.h"
#include "batch/table_rows.h"
#include "formats/gis/gis_writer.h"
#include "geometry/base_line_key.h"

namespace offset_survey::batch {

class GisOutput final : public ResultTable {
 public:
  // `tolerance`: how far a clothoid's chords may stray from it, in the book's unit; a key
  // point's station is written with `decimals` decimals in `format`.
  GisOutput(formats::GisWriter& writer, bool perpendiculars, double tolerance, int decimals,
            StationFormat format)
      : writer_(writer),
        perpendiculars_(perpendiculars),
        tolerance_(tolerance),
        decimals_(decimals),
        station_format_(format) {}

  bool columns(std::span<const formats::GisField> columns, bool heights) override {
    return writer_.begin_points(columns, heights);
  }
  bool row(std::span<const formats::GisValue> values, const ComputedPoint& point) override;

 private:
  // The name of the point's base for a drawing's layer, its line written the first time.
  const std::string* base_of(const ComputedPoint& point);
  const std::string* new_alignment(const ComputedPoint& point);
  const std::string* new_base_line(const ComputedPoint& point);
  bool add_key_points(const Route& route, const std::string& label);
  std::string label_apart(const std::string& label);

  formats::GisWriter& writer_;
  bool perpendiculars_;
  double tolerance_;
  int decimals_;
  StationFormat station_format_;
  std::unordered_set<std::string> labels_;
  std::unordered_map<BaseLineKey, std::string, BaseLineKeyHash> base_lines_;
  std::unordered_map<std::size_t, std::string> alignments_;  // by their place in the file
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_GIS_OUTPUT_H
