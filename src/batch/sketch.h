// The sketch of a field book: an SVG plan of its base lines and computed points, drawn as a
// survey plan is, north up, so that a point on the wrong side or a mistyped chainage shows at
// a glance. It keeps what it draws (about 24 bytes a point, ids while labels are drawn, and
// 8 bytes a point more while they are placed) and writes the file only at the end, each
// label where it covers no other text, marker or base line; every text from the book is
// made safe XML first.
#ifndef OFFSET_SURVEY_BATCH_SKETCH_H
#define OFFSET_SURVEY_BATCH_SKETCH_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "batch/book.h"
#include "batch/byte_streams.h"
#include "batch/sketch_layers.h"
#include "batch/sketch_view.h"

namespace offset_survey::batch {

// Up to this many points each has its id beside it, where there is room, and the line from
// its foot on AB; beyond, the ids are dropped and points are markers only, which a plan this
// full shows no better.
inline constexpr std::size_t kLabelledPoints = 100'000;
// Points after this many are not drawn (said once on standard error): the picture's own
// memory stays near 24 MB and its file near 50 MB.
inline constexpr std::size_t kDrawnPoints = 1'000'000;
// An id is drawn up to this many bytes of its cleaned text, then "…".
inline constexpr std::size_t kIdBytes = 32;

class Sketch final : public PointObserver {
 public:
  // `title` as it is shown (the book's file name); `messages` says when points stop being
  // added.
  Sketch(std::string title, Messages& messages);

  void point(const ComputedPoint& point) override;

  // The SVG document, written through `out`.
  void write(ResultOutput& out) const;

 private:
  struct LineKeyHash {
    std::size_t operator()(const std::array<std::uint64_t, 4>& key) const;
  };

  std::uint32_t line_index(const ComputedPoint& point);
  bool labelled() const { return count_ <= kLabelledPoints; }
  IdList ids() const { return {ids_, id_ends_}; }
  std::string subtitle(RoundLength interval, std::size_t left_out) const;

  std::string title_;
  Messages& messages_;
  std::vector<PlanLine> lines_;
  std::unordered_map<std::array<std::uint64_t, 4>, std::uint32_t, LineKeyHash> line_indices_;
  std::vector<LegendEntry> legend_;  // of the first kLegendEntries lines
  std::deque<PlanPoint> points_;
  // The ids one after the other, cleaned; point i's ends at id_ends_[i]. Kept while labelled.
  std::string ids_;
  std::vector<std::uint32_t> id_ends_;
  std::size_t count_ = 0;     // points drawn
  std::size_t dropped_ = 0;   // points past kDrawnPoints
  std::size_t unscaled_ = 0;  // points or base lines with a coordinate that is not finite
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_SKETCH_H
