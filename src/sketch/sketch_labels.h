// Room for the sketch's texts: an occupancy grid of the picture, one bit for each unit
// square, where base lines, markers and every placed text mark what they cover, and the
// placing of a text at the first free one of a few positions. Its memory is set by the
// picture's size (about 150 KB at most), never by the number of points, and a query or a
// mark costs a few words for each row the box spans.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_LABELS_H
#define OFFSET_SURVEY_SKETCH_SKETCH_LABELS_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_plan.h"
#include "sketch/sketch_text.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// A rectangle in SVG user units, y down; it covers left <= x < right, top <= y < bottom.
struct Box {
  Ext left = 0;
  Ext top = 0;
  Ext right = 0;
  Ext bottom = 0;
};

// Where a text is drawn: the start of its baseline.
struct TextAt {
  Ext x = 0;
  Ext baseline = 0;
};

// The box a text of `width` (text_width) at `font_size` is drawn in, from `at`: its advance
// with a unit of room to each side, and the font's reach above and below the baseline.
// Two texts whose boxes do not overlap are never drawn over each other.
Box text_box(TextAt at, Ext width, Ext font_size);

class OccupancyGrid {
 public:
  // A grid over 0 <= x < width, 0 <= y < height (whole units, > 0), every cell free.
  OccupancyGrid(std::size_t width, std::size_t height);

  // Whether `box` lies inside the grid and meets no occupied cell; false for a box with a
  // coordinate that is not a number.
  bool free(const Box& box) const;
  // Marks every cell `box` meets, as far as it lies inside the grid.
  void occupy(const Box& box);
  // Marks at least every cell within `half_width` of the segment from (x0, y0) to (x1, y1).
  void occupy_segment(Ext x0, Ext y0, Ext x1, Ext y1, Ext half_width);

 private:
  struct Span {
    std::size_t column_begin, column_end, row_begin, row_end;
  };
  Span span(const Box& box) const;

  std::size_t columns_;
  std::size_t rows_;
  std::size_t words_;  // in each row
  std::vector<std::uint64_t> bits_;
};

// The label of a marker of `radius` centred at (cx, cy): tried at eight places around the
// marker, first those that look most along (away_x, away_y), the direction from the point's
// base line to the point (where there is none, (0, 0), up and to the right first), then at
// the same eight a little farther out. The first free box is occupied and its position
// returned, rounded to whole units; none when every place is taken.
std::optional<TextAt> place_label(OccupancyGrid& grid, Ext cx, Ext cy, Ext radius, Ext away_x,
                                  Ext away_y, Ext width, Ext font_size);

// Of `places`, the first whose box is free, else the first; occupied either way. For the
// texts that name the base lines and alignments, which are drawn whatever lies under them.
TextAt place_text(OccupancyGrid& grid, std::span<const TextAt> places, Ext width, Ext font_size);

// How far a line's cells reach from its middle (a base line's or an alignment's): half its
// stroke and a half unit of room. A text's box kClearOfLine off, with a unit for the cells
// and a diagonal's half more, meets none of them.
inline constexpr Ext kLineReach = 1.5L;
inline constexpr Ext kClearOfLine = kLineReach + 3;

// A text of `width` beside the page point (px, py), its box clear of it by `gap` along the
// unit normal (nx, ny): on that side first and on the other if that has no room (place_text).
TextAt place_beside(OccupancyGrid& grid, Ext px, Ext py, Ext nx, Ext ny, Ext gap, Ext width,
                    Ext font_size);
// The same where there is room only: on that side, then the other, then both again farther
// out each time by kFarther, past a crowd of markers; none, and nothing occupied, where
// every place is taken. Where it went, how much farther than `gap`, to which side of the
// normal (1 or -1), and the centre of its box.
inline constexpr Ext kFarther[] = {0, 5, 10, 20, 35, 50, 70, 95};
struct FreePlace {
  TextAt at;
  Ext farther = 0;
  Ext side = 1;
  Ext cx = 0;
  Ext cy = 0;
};
std::optional<FreePlace> place_beside_free(OccupancyGrid& grid, Ext px, Ext py, Ext nx, Ext ny,
                                           Ext gap, Ext width, Ext font_size);
// A text farther than this from what it names has a leader line to it.
inline constexpr Ext kLeaderBeyond = 10;

// The texts of the plan and their fonts: a point's id, a base line's A and B (bold), the
// chainage of a major tick.
inline constexpr Ext kLabelFontSize = 10;
inline constexpr Ext kLetterFontSize = 12;
inline constexpr Ext kLetterWidth = 0.8L;  // in em: the bold A and B
inline constexpr Ext kChainageFontSize = 10;

// A text that names a base line: where it is drawn, and what it says as a small number,
// so that each takes 12 bytes in a book of as many base lines as points: for a letter 0
// (A) or 1 (B), for a chainage its tick's k.
struct NameAt {
  float x = 0;
  float baseline = 0;
  int what = 0;
};
std::string_view letter_text(const NameAt& letter);
std::string chainage_text(const NameAt& chainage, RoundLength interval, std::string_view unit);

// A text that names a station of an alignment, and where it is drawn. There are a few for
// each alignment and equation, so each keeps its own text.
struct StationText {
  float x = 0;
  float baseline = 0;
  std::string text;  // as it is drawn, safe XML
  // A text placed beyond a crowd has a leader from what it names to its box's centre.
  bool led = false;
  float from_x = 0;
  float from_y = 0;
  float to_x = 0;
  float to_y = 0;
};
struct StationTexts {
  std::vector<StationText> ends;       // the stations at each alignment's start and end
  std::vector<StationText> chainages;  // at its ticks
  std::vector<StationText> equations;  // "back = ahead" at each station equation
  std::vector<StationText> keys;       // "TS 1150.00" at each key point
  std::size_t left_out = 0;            // texts with no room
};

// Where a point's label is drawn, in whole units (exact in a float); x is NaN for a label
// left out. Small, so that 100,000 of them take 800 KB.
struct LabelAt {
  float x = std::numeric_limits<float>::quiet_NaN();
  float baseline = 0;
  bool placed() const { return !std::isnan(x); }
};

struct Annotations {
  std::vector<NameAt> letters;    // A and B of each base line
  std::vector<NameAt> chainages;  // at the major ticks
  StationTexts stations;          // of the alignments
  std::vector<LabelAt> labels;    // one for each point, in the book's order
  std::size_t left_out = 0;       // labels with no room
};

// How far from a marker's centre its label may reach sideways: room enough at the page's
// sides for the widest of `ids`.
Ext label_reach(IdList ids, Ext radius);

// Every text of the plan placed on the page of `view`. First what texts must keep off is
// marked: the header and footer, each base line with its dashed extensions and its ticks,
// each alignment with its ticks, equation bars and key points, every marker (of `radius`)
// and staked point's dot and ring. Then the texts that name the base lines, which are
// always drawn: the letters beside their own ends, inside the line and to its left if there
// is room, else to its right; the chainages (in `unit`, see length_text) beyond their major
// ticks, to the left or the right likewise; then the alignments' key points, ends and
// equations (sketch_stations.h). Then each point's label, in the book's order, where
// place_label finds room, away from its foot; a label with none is left out. Last the
// alignments' ticks' stations, where there is room left.
Annotations place_texts(const View& view, const Plan& plan, IdList ids, RoundLength interval,
                        Ext radius, std::string_view unit);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_LABELS_H
