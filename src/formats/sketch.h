// The sketch of a field book: an SVG plan of its base lines and computed points, drawn as a
// survey plan is, north up, so that a point on the wrong side or a mistyped chainage shows at
// a glance. It keeps what it draws (about 24 bytes a point, ids while labels are drawn, and
// 8 bytes a point more while they are placed) and writes the file only at the end, each
// label where it covers no other text, marker or base line; every text from the book is
// made safe XML first.
#ifndef OFFSET_SURVEY_FORMATS_SKETCH_H
#define OFFSET_SURVEY_FORMATS_SKETCH_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/sketch_layers.h"
#include "formats/sketch_view.h"
#include "geometry/base_line_key.h"
#include "geometry/offset_point.h"
#include "io/buffered_writer.h"

namespace offset_survey::formats {

// Up to this many points each has its id beside it, where there is room, and the line from
// its foot on AB; beyond, the ids are dropped and points are markers only, which a plan this
// full shows no better.
inline constexpr std::size_t kLabelledPoints = 100'000;
// Points after this many are not drawn (see dropped()): the picture's own
// memory stays near 24 MB and its file near 50 MB.
inline constexpr std::size_t kDrawnPoints = 1'000'000;
// An id is drawn up to this many bytes of its cleaned text, then "…".
inline constexpr std::size_t kIdBytes = 32;

// A computed point as the sketch takes it.
struct SketchPoint {
  std::string_view id;    // as the book writes it; empty for none
  std::int64_t line = 0;  // the line of its row, which names it where it has no id
  BaseLine base;          // only A and B are drawn
  double x = 0;           // northing
  double y = 0;           // easting
};

class Sketch {
 public:
  // `title` as it is shown (the book's file name).
  explicit Sketch(std::string title);

  // Adds a point to the drawing, or counts it in dropped() once kDrawnPoints are drawn.
  void add(const SketchPoint& point);
  // Points not drawn because kDrawnPoints were.
  std::size_t dropped() const { return dropped_; }

  // The SVG document, written through `out`.
  void write(io::BufferedWriter& out) const;

 private:
  std::uint32_t line_index(const SketchPoint& point);
  bool labelled() const { return count_ <= kLabelledPoints; }
  IdList ids() const { return {ids_, id_ends_}; }
  std::string subtitle(RoundLength interval, std::size_t left_out) const;

  std::string title_;
  std::vector<PlanLine> lines_;
  std::unordered_map<BaseLineKey, std::uint32_t, BaseLineKeyHash> line_indices_;
  std::vector<LegendEntry> legend_;  // of the first kLegendEntries lines
  std::deque<PlanPoint> points_;
  // The ids one after the other, cleaned; point i's ends at id_ends_[i]. Kept while labelled.
  std::string ids_;
  std::vector<std::uint32_t> id_ends_;
  std::size_t count_ = 0;     // points drawn
  std::size_t dropped_ = 0;   // points past kDrawnPoints
  std::size_t unscaled_ = 0;  // points or base lines with a coordinate that is not finite
};

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_SKETCH_H
