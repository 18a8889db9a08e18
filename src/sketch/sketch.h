// The sketch of a field book: an SVG plan of its base lines or alignments and computed
// points, drawn as a survey plan is, north up, so that a point on the wrong side or a
// mistyped chainage shows at a glance: each point filled in the colour of its side, the
// alignments' key points marked, staked points joined to their design, and the rows refused
// listed. It keeps what it draws (about 24 bytes a point, 16 more for a point's foot on an
// alignment and 24 for where it was staked, ids while labels are drawn, and 8 bytes a point
// more while they are placed; about 150 bytes an alignment element) and writes the file
// only at the end, each label where it covers no other text, marker, base line or
// alignment; every text from the book or an alignment file is made safe XML first.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_H
#define OFFSET_SURVEY_SKETCH_SKETCH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/base_line_key.h"
#include "geometry/offset_point.h"
#include "io/buffered_writer.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_layers.h"
#include "sketch/sketch_legend.h"
#include "sketch/sketch_marks.h"
#include "sketch/sketch_plan.h"
#include "sketch/sketch_refused.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// Up to this many points each has its id beside it, where there is room, and the line from
// its foot on AB; beyond, the ids are dropped and points are markers only, which a plan this
// full shows no better.
inline constexpr std::size_t kLabelledPoints = 100'000;
// Points after this many are not drawn (see dropped()): the picture's own
// memory stays near 24 MB and its file near 50 MB.
inline constexpr std::size_t kDrawnPoints = 1'000'000;
// An id is drawn up to this many bytes of its cleaned text, then "…".
inline constexpr std::size_t kIdBytes = 32;

// A point's `alignment` where it is measured from a base line.
inline constexpr std::uint32_t kNoAlignment = 0xFFFF'FFFF;

// A computed point as the sketch takes it.
struct SketchPoint {
  std::string_view id;    // as the book writes it; empty for none
  std::int64_t line = 0;  // the line of its row, which names it where it has no id
  BaseLine base;          // only A and B are drawn; not read for a point off an alignment
  double x = 0;           // northing
  double y = 0;           // easting
  // Where the point is measured from an alignment: the index add_alignment gave it, and
  // the foot of the point's perpendicular on it, from which the sketch draws it.
  std::uint32_t alignment = kNoAlignment;
  double foot_x = 0;
  double foot_y = 0;
  bool left = false;  // left of its base line or alignment, looking along it
  // As staked: where the point was measured (x and y are its design's), and whether that is
  // within the tolerance.
  Stake stake = Stake::none;
  double staked_x = 0;
  double staked_y = 0;
};

class Sketch {
 public:
  // `title` as it is shown (the book's file name).
  explicit Sketch(std::string title);

  // Adds an alignment to the drawing, once and before any point measured from it, and
  // gives the index its points name it by: 0 for the first, then 1, 2 and so on. It is
  // drawn whether or not any point is, with its stations (sketch_stations.h); what it needs
  // is copied, so `definition` need not outlive the sketch.
  std::uint32_t add_alignment(const formats::AlignmentDefinition& definition);

  // The name of the plan's unit of length, for the scale bar and the lengths of the ticks:
  // "ft", "US ft", "mm" and so on; empty (as before any call) or "m" for metres, written in
  // metres and kilometres.
  void set_unit(std::string_view name);

  // Adds a point to the drawing, or counts it in dropped() once kDrawnPoints are drawn. A
  // point off an alignment must name one added before.
  void add(const SketchPoint& point);
  // Points not drawn because kDrawnPoints were.
  std::size_t dropped() const { return dropped_; }

  // A row the run refused, which has no point: the first kRefusedListed are listed in a box
  // below the legend, the rest counted. `id` and `why` as the book and the message give
  // them; they are made safe XML here.
  void refuse(std::int64_t line, std::string_view id, std::string_view why);

  // The SVG document, written through `out`.
  void write(io::BufferedWriter& out) const;

 private:
  std::uint32_t line_index(const SketchPoint& point);
  bool finite(const SketchPoint& point) const;
  void keep(const SketchPoint& point, PlanPoint kept);
  bool labelled() const { return count_ <= kLabelledPoints; }
  IdList ids() const { return {ids_, id_ends_}; }
  RoundLength tick_interval() const;
  PlanExtent extent_beyond_lines() const;
  std::string subtitle(RoundLength interval, const Annotations& texts) const;
  void draw_plan(SvgWriter& svg, const View& view, RoundLength interval,
                 const Annotations& texts) const;

  std::string title_;
  std::string unit_;  // as xml_text writes it
  Plan plan_;
  std::unordered_map<BaseLineKey, std::uint32_t, BaseLineKeyHash> line_indices_;
  std::vector<LegendEntry> legend_;  // of the first kLegendEntries lines
  std::vector<RefusedRow> refused_;  // the first kRefusedListed
  std::size_t refused_count_ = 0;
  // The ids one after the other, cleaned; point i's ends at id_ends_[i]. Kept while labelled.
  std::string ids_;
  std::vector<std::uint32_t> id_ends_;
  std::size_t count_ = 0;     // points drawn
  std::size_t dropped_ = 0;   // points past kDrawnPoints
  std::size_t unscaled_ = 0;  // points or base lines with a coordinate that is not finite
};

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_H
