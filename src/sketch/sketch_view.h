// Where the things of a plan lie on the sketch's page: the base lines and points as kept,
// the view that fits them onto the page north up, and the page positions of a base line's
// ends, ticks and letters, the same for drawing them and for keeping texts off them.
//
// Notation: x is the northing and y the easting, as in the book; sx, sy are SVG user units
// (pixels), sx to the right and sy down. A plan point (x, y) is drawn at
//   sx = left + (y - y_min)·scale,  sy = top + (x_max - x)·scale,
// so north is up and both axes have the same scale. t is a position on a base line as a
// fraction of AB from A: the foot of a point's perpendicular is A + t·(B - A). The drawing's
// arithmetic is in Ext, so that no difference of two finite coordinates can overflow; it is
// only a picture, so it needs no checked arithmetic.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_VIEW_H
#define OFFSET_SURVEY_SKETCH_SKETCH_VIEW_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "geometry/extended.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch {

struct PlanLine {
  double xA, yA, xB, yB;
  // The feet of its points as fractions of AB from A, with 0 and 1; in Ext, as a foot far
  // beyond a short line lies at a t no double holds (a point 1e300 from a line 1e-300 long).
  Ext t_min = 0;
  Ext t_max = 1;
};

// A point's foot, where it is measured from an alignment: given, as only the alignment's
// own arithmetic can find it.
struct PlanFoot {
  double x, y;
};

// The `foot` of a point measured from a base line: its foot is found on the line when it
// is drawn, so that such a point takes no more room than its coordinates and two indices.
inline constexpr std::uint32_t kOnBaseLine = 0xFFFF'FFFF;

struct PlanPoint {
  double x, y;
  std::uint32_t line;                // its index in the plan's lines, or in its alignments
  std::uint32_t foot = kOnBaseLine;  // for a point off an alignment, its foot's index
};

// The least box that holds what is included; empty (min above max) before anything is.
struct PlanExtent {
  Ext x_min = std::numeric_limits<Ext>::infinity();
  Ext x_max = -std::numeric_limits<Ext>::infinity();
  Ext y_min = std::numeric_limits<Ext>::infinity();
  Ext y_max = -std::numeric_limits<Ext>::infinity();

  void include(Ext x, Ext y) {
    x_min = std::min(x_min, x);
    x_max = std::max(x_max, x);
    y_min = std::min(y_min, y);
    y_max = std::max(y_max, y);
  }
  void include(const PlanExtent& other) {
    if (other.empty()) return;
    include(other.x_min, other.y_min);
    include(other.x_max, other.y_max);
  }
  bool empty() const { return !(x_min <= x_max); }
};

// The ids of the points, one after the other; point i's ends at ends[i].
struct IdList {
  std::string_view text;
  std::span<const std::uint32_t> ends;
  std::string_view operator[](std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
    return text.substr(begin, ends[i] - begin);
  }
};

// The page's bands around the plan.
inline constexpr Ext kHeader = 60;  // the title and the north arrow above
inline constexpr Ext kFooter = 50;  // the scale bar below
inline constexpr Ext kMargin = 50;  // around the plan, for its texts

struct View {
  Ext scale = 1;
  Ext left = 0;
  Ext top = 0;
  Ext x_max = 0;
  Ext y_min = 0;
  Ext width = 0;        // of the page
  Ext height = 0;       //
  Ext plan_bottom = 0;  // where the plan and its margin end and the footer begins

  Ext sx(Ext y) const { return left + (y - y_min) * scale; }
  Ext sy(Ext x) const { return top + (x_max - x) * scale; }
};

// What the page holds besides the plan: room at its left and right for the texts beside
// the points (at least kMargin), the width of the widest text below it, and the height
// below the scale bar.
struct PageRoom {
  Ext sides = kMargin;
  Ext least_width = 0;
  Ext footer_extra = 0;
};

// The view of a plan: the base lines from their first foot to their last, A and B
// included, the points, and `more` (the alignments and the feet on them), the larger
// extent 800 units long, on a page with `room`.
View fit_view(const std::vector<PlanLine>& lines, const std::deque<PlanPoint>& points,
              const PlanExtent& more, const PageRoom& room);

// The point at t on a line's AB, in plan coordinates.
void along(const PlanLine& line, Ext t, Ext& x, Ext& y);
// The t of the foot of the perpendicular from (x, y); not finite where A = B.
Ext foot_t(const PlanLine& line, Ext x, Ext y);
// The length of AB in the plan.
Ext plan_length(const PlanLine& line);

// A base line on the page: A, B, the unit vector from A to B, and its left normal (to the
// left of one walking from A to B, as the page shows it), and AB's length there.
struct LineOnPage {
  Ext ax, ay, bx, by;
  Ext ux, uy;
  Ext nx, ny;
  Ext length;
};
LineOnPage on_page(const View& view, const PlanLine& line);

// The ticks of a line at every `interval` from A, k = 1, 2, ... while short of B and
// at most kMostTicks; every fifth is a major one, labelled with its chainage.
inline constexpr int kMostTicks = 15;
inline constexpr int kMajorTickEvery = 5;
inline constexpr Ext kTickReach = 4;       // to each side of the line
inline constexpr Ext kMajorTickReach = 7;  //
struct Tick {
  int k;
  Ext sx, sy;
};
struct Ticks {
  std::array<Tick, kMostTicks> at;
  int count = 0;
  const Tick* begin() const { return at.data(); }
  const Tick* end() const { return at.data() + count; }
};
// The ticks of `line`, drawn as `page`, every `interval` metres.
Ticks ticks(const LineOnPage& page, const PlanLine& line, Ext interval);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_VIEW_H
