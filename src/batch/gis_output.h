// The computed rows into a GIS or CAD file's layers (formats/gis/gis_writer.h): each row a point
// with its fields; each base line or alignment, the first time a row uses it, a line of the
// bases layer; with --perpendiculars, each point's perpendicular from its foot.
#ifndef OFFSET_SURVEY_BATCH_GIS_OUTPUT_H
#define OFFSET_SURVEY_BATCH_GIS_OUTPUT_H

#include <cstddef>
#include <string>
#include <unordered_map>

#include "batch/table_rows.h"
#include "formats/gis/gis_writer.h"
#include "geometry/base_line_key.h"

namespace offset_survey::batch {

class GisOutput final : public ResultTable {
 public:
  // `tolerance`: how far a clothoid's chords may stray from it, in the book's unit.
  GisOutput(formats::GisWriter& writer, bool perpendiculars, double tolerance)
      : writer_(writer), perpendiculars_(perpendiculars), tolerance_(tolerance) {}

  bool columns(std::span<const formats::GisField> columns, bool heights) override {
    return writer_.begin_points(columns, heights);
  }
  bool row(std::span<const formats::GisValue> values, const ComputedPoint& point) override;

 private:
  // The name of the point's base for a drawing's layer, its line written the first time.
  const std::string* base_of(const ComputedPoint& point);
  const std::string* new_alignment(const ComputedPoint& point);
  const std::string* new_base_line(const ComputedPoint& point);

  formats::GisWriter& writer_;
  bool perpendiculars_;
  double tolerance_;
  std::unordered_map<BaseLineKey, std::string, BaseLineKeyHash> base_lines_;
  std::unordered_map<std::size_t, std::string> alignments_;  // by their place in the file
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_GIS_OUTPUT_H
