// The sketch of a field book: an SVG plan of its base lines and computed points, drawn as a
// survey plan is, north up, so that a point on the wrong side or a mistyped chainage shows at
// a glance. It keeps what it draws (about 24 bytes a point, ids while labels are drawn) and
// writes the file only at the end; every text from the book is made safe XML first.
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

namespace offset_survey::batch {

// Up to this many points each has its id beside it and the line from its foot on AB; beyond,
// the ids are dropped and points are markers only, which a plan this full shows no better.
inline constexpr std::size_t kLabelledPoints = 100'000;
// Points after this many are not drawn (said once on standard error): the picture's own
// memory stays near 24 MB and its file near 50 MB.
inline constexpr std::size_t kDrawnPoints = 1'000'000;
// An id is drawn up to this many bytes of its cleaned text, then "…".
inline constexpr std::size_t kIdBytes = 32;

// The marker colours, one for each base line in the order they first appear, then again
// from the first.
inline constexpr const char* kBaseLineColours[] = {"#d62728", "#1f77b4", "#2ca02c",
                                                   "#9467bd", "#ff7f0e", "#8c564b"};
inline constexpr const char* kNorthArrowColour = "#0b3d2e";

// `text` as XML character data and attribute text: & < > " ' as entities, and every byte
// XML 1.0 cannot carry (controls other than tab, LF and CR; bytes that are not UTF-8; the
// non-characters U+FFFE and U+FFFF) as U+FFFD. At most `max_bytes` bytes of the result are
// taken from `text`; a longer text ends in "…" (U+2026).
// "a<b & \x01" -> "a&lt;b &amp; \xEF\xBF\xBD"
std::string xml_text(std::string_view text, std::size_t max_bytes = std::string::npos);

// A round interval, 1, 2 or 5 times a power of ten, that divides `length` (> 0, finite) into
// at most `most` parts and at least about `most` / 2.5: 500 with 15 -> 50.
double round_interval(double length, double most);

class Sketch final : public PointObserver {
 public:
  // `title` as it is shown (the book's file name); `messages` says when points stop being
  // added.
  Sketch(std::string title, Messages& messages);

  void point(const ComputedPoint& point) override;

  // The SVG document, written through `out`.
  void write(ResultOutput& out) const;

 private:
  struct Line {
    double xA, yA, xB, yB;
    double t_min = 0;  // the feet of its points as fractions of AB from A, with 0 and 1
    double t_max = 1;
  };
  struct Drawn {
    double x, y;
    std::uint32_t line;
  };
  struct LineKeyHash {
    std::size_t operator()(const std::array<std::uint64_t, 4>& key) const;
  };

  std::uint32_t line_index(const BaseLine& base);
  bool labelled() const { return count_ <= kLabelledPoints; }

  std::string title_;
  Messages& messages_;
  std::vector<Line> lines_;
  std::unordered_map<std::array<std::uint64_t, 4>, std::uint32_t, LineKeyHash> line_indices_;
  std::deque<Drawn> points_;
  // The ids one after the other, cleaned; point i's ends at id_ends_[i]. Kept while labelled.
  std::string ids_;
  std::vector<std::uint32_t> id_ends_;
  std::size_t count_ = 0;     // points drawn
  std::size_t dropped_ = 0;   // points past kDrawnPoints
  std::size_t unscaled_ = 0;  // points or base lines with a coordinate that is not finite
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_SKETCH_H
