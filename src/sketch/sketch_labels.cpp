#include "sketch/sketch_labels.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "sketch/sketch_stations.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch {

namespace {

constexpr std::size_t kBits = 64;

// Room between a marker's edge and its label's box, along each axis: the box is placed in
// whole units and its cells are whole units, so at least a unit and a half keeps them apart.
constexpr Ext kLabelGap = 2;
// The second ring of places, tried when the first is full: still close enough to be read as
// the marker's own.
constexpr Ext kSecondRing = 4;

// The eight places around a marker as directions in user units (y down), in the order
// tried when no direction is preferred.
struct Direction {
  int dx;
  int dy;
};
constexpr std::array<Direction, 8> kAround{
    {{1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {-1, 1}}};

// The cells [begin, end) of one row's words, as the mask of the bits of word `word`.
std::uint64_t word_mask(std::size_t word, std::size_t begin, std::size_t end) {
  const std::size_t first = std::max(begin, word * kBits) - word * kBits;
  const std::size_t last = std::min(end, (word + 1) * kBits) - word * kBits;  // > first
  const std::uint64_t upto = last == kBits ? ~std::uint64_t{0} : (std::uint64_t{1} << last) - 1;
  return upto & ~((std::uint64_t{1} << first) - 1);
}

// The cell index of a coordinate clamped to [0, limit]: `up` rounds towards +infinity. In
// double and by conversion, not floorl and ceill: it runs for every box tried.
std::size_t cell(Ext value, std::size_t limit, bool up) {
  const auto coordinate = static_cast<double>(value);
  if (!(coordinate > 0)) return 0;
  if (coordinate >= static_cast<double>(limit)) return limit;
  auto whole = static_cast<std::size_t>(coordinate);  // rounded down, as it is positive
  if (up && static_cast<double>(whole) < coordinate) ++whole;
  return whole;
}

// A page coordinate to whole units.
Ext whole(Ext value) { return std::round(static_cast<double>(value)); }

// The label box of direction `d` around the marker: its near corner or edge `reach` from
// the centre along each axis where `d` is not 0, centred across where it is.
Box around(Ext cx, Ext cy, Ext reach, Direction d, Ext width, Ext height) {
  const Ext left = d.dx > 0 ? cx + reach : d.dx < 0 ? cx - reach - width : cx - width / 2;
  const Ext top = d.dy > 0 ? cy + reach : d.dy < 0 ? cy - reach - height : cy - height / 2;
  return {left, top, left + width, top + height};
}

}  // namespace

Box text_box(TextAt at, Ext width, Ext font_size) {
  return {at.x - 1, at.baseline - kTextAscent * font_size, at.x + width + 1,
          at.baseline + kTextDescent * font_size};
}

OccupancyGrid::OccupancyGrid(std::size_t width, std::size_t height)
    : columns_(width),
      rows_(height),
      words_((width + kBits - 1) / kBits),
      bits_(words_ * height, 0) {}

OccupancyGrid::Span OccupancyGrid::span(const Box& box) const {
  return {cell(box.left, columns_, false), cell(box.right, columns_, true),
          cell(box.top, rows_, false), cell(box.bottom, rows_, true)};
}

bool OccupancyGrid::free(const Box& box) const {
  if (!(box.left >= 0 && box.top >= 0 && box.right <= static_cast<Ext>(columns_) &&
        box.bottom <= static_cast<Ext>(rows_))) {
    return false;
  }
  const Span s = span(box);
  if (s.column_begin >= s.column_end) return true;
  for (std::size_t row = s.row_begin; row < s.row_end; ++row) {
    const std::uint64_t* words = &bits_[row * words_];
    for (std::size_t word = s.column_begin / kBits; word * kBits < s.column_end; ++word) {
      if ((words[word] & word_mask(word, s.column_begin, s.column_end)) != 0) return false;
    }
  }
  return true;
}

void OccupancyGrid::occupy(const Box& box) {
  const Span s = span(box);
  if (s.column_begin >= s.column_end) return;
  for (std::size_t row = s.row_begin; row < s.row_end; ++row) {
    std::uint64_t* words = &bits_[row * words_];
    for (std::size_t word = s.column_begin / kBits; word * kBits < s.column_end; ++word) {
      words[word] |= word_mask(word, s.column_begin, s.column_end);
    }
  }
}

void OccupancyGrid::occupy_segment(Ext x0, Ext y0, Ext x1, Ext y1, Ext half_width) {
  // Row by row: the segment drawn with a square brush of half_width, a superset of its
  // stroke, meets row R (R <= y < R + 1) where the segment lies within half_width of the
  // row, that is for t where y0 + t·dy is in [R - half_width, R + 1 + half_width]; there it
  // spans the x of those t, half_width more to each side. A row costs a word or two for
  // each 64 units of its span, so a long line costs little.
  const Ext dx = x1 - x0;
  const Ext dy = y1 - y0;
  const std::size_t first = cell(std::min(y0, y1) - half_width, rows_, false);
  const std::size_t last = cell(std::max(y0, y1) + half_width, rows_, true);
  for (std::size_t row = first; row < last; ++row) {
    Ext t_begin = 0;
    Ext t_end = 1;
    if (dy != 0) {
      const Ext t_top = (static_cast<Ext>(row) - half_width - y0) / dy;
      const Ext t_bottom = (static_cast<Ext>(row) + 1 + half_width - y0) / dy;
      t_begin = std::max<Ext>(0, std::min(t_top, t_bottom));
      t_end = std::min<Ext>(1, std::max(t_top, t_bottom));
      if (!(t_begin <= t_end)) continue;
    }
    const Ext xa = x0 + t_begin * dx;
    const Ext xb = x0 + t_end * dx;
    occupy({std::min(xa, xb) - half_width, static_cast<Ext>(row), std::max(xa, xb) + half_width,
            static_cast<Ext>(row) + 1});
  }
}

std::optional<TextAt> place_label(OccupancyGrid& grid, Ext cx, Ext cy, Ext radius, Ext away_x,
                                  Ext away_y, Ext width, Ext font_size) {
  // The places in order of how far each looks along `away`; equal ones keep their order.
  std::array<Direction, 8> order = kAround;
  const auto along = [&](Direction d) {
    const Ext diagonal = d.dx != 0 && d.dy != 0 ? std::sqrt(0.5L) : 1;
    return (d.dx * away_x + d.dy * away_y) * diagonal;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](Direction a, Direction b) { return along(a) > along(b); });

  const Box unplaced = text_box({0, 0}, width, font_size);  // its size and the baseline in it
  for (const Ext reach : {radius + kLabelGap, radius + kLabelGap + kSecondRing}) {
    for (const Direction d : order) {
      const Box box =
          around(cx, cy, reach, d, unplaced.right - unplaced.left, unplaced.bottom - unplaced.top);
      const TextAt at{whole(box.left - unplaced.left), whole(box.top - unplaced.top)};
      const Box placed = text_box(at, width, font_size);
      if (grid.free(placed)) {
        grid.occupy(placed);
        return at;
      }
    }
  }
  return std::nullopt;
}

TextAt place_text(OccupancyGrid& grid, std::span<const TextAt> places, Ext width, Ext font_size) {
  assert(!places.empty());
  const auto found = std::find_if(places.begin(), places.end(), [&](TextAt at) {
    return grid.free(text_box(at, width, font_size));
  });
  const TextAt at = found != places.end() ? *found : places.front();
  grid.occupy(text_box(at, width, font_size));
  return at;
}

}  // namespace offset_survey::sketch

namespace offset_survey::sketch {

namespace {

// Where a text of `width` at `font_size` goes so that its box is centred at (cx, cy), and
// how far the box reaches from its centre along the unit vector (nx, ny).
TextAt centred(Ext cx, Ext cy, Ext width, Ext font_size) {
  return {cx - width / 2, cy + (kTextAscent - kTextDescent) * font_size / 2};
}
Ext reach_along(Ext nx, Ext ny, Ext width, Ext font_size) {
  return std::abs(nx) * (width / 2 + 1) +
         std::abs(ny) * (kTextAscent + kTextDescent) * font_size / 2;
}

void occupy_plan(OccupancyGrid& grid, const View& view, const Plan& plan, RoundLength interval,
                 Ext radius) {
  grid.occupy({0, 0, view.width, kHeader});
  grid.occupy({0, view.plan_bottom, view.width, view.height});
  const Ext every = interval.value();
  for (const PlanLine& line : plan.lines) {
    Ext x0 = 0;
    Ext y0 = 0;
    Ext x1 = 0;
    Ext y1 = 0;
    along(line, line.t_min, x0, y0);
    along(line, line.t_max, x1, y1);
    grid.occupy_segment(view.sx(y0), view.sy(x0), view.sx(y1), view.sy(x1), kLineReach);
    const LineOnPage page = on_page(view, line);
    for (const Tick& tick : ticks(page, line, every)) {
      const Ext reach = tick.k % kMajorTickEvery == 0 ? kMajorTickReach : kTickReach;
      grid.occupy_segment(tick.sx - reach * page.nx, tick.sy - reach * page.ny,
                          tick.sx + reach * page.nx, tick.sy + reach * page.ny, 0.5L);
    }
  }
  occupy_alignments(grid, view, plan.alignments, interval);
  for (const PlanPoint& p : plan.points) {
    const Ext cx = view.sx(p.y);
    const Ext cy = view.sy(p.x);
    grid.occupy({cx - radius, cy - radius, cx + radius, cy + radius});
  }
  // A staked point's dot, and the ring round a design outside the tolerance (3 units
  // beyond its marker, sketch_marks.h).
  for (const PlanStake& stake : plan.stakes) {
    const Ext sx = view.sx(stake.y);
    const Ext sy = view.sy(stake.x);
    grid.occupy({sx - radius, sy - radius, sx + radius, sy + radius});
    if (stake.judged != Stake::outside) continue;
    const PlanPoint& design = plan.points[stake.point];
    const Ext ring = radius + 3;
    const Ext cx = view.sx(design.y);
    const Ext cy = view.sy(design.x);
    grid.occupy({cx - ring, cy - ring, cx + ring, cy + ring});
  }
}

// The cells across a page's width or height; none for one that is not a finite size, which
// a view of finite coordinates never gives.
std::size_t page_cells(Ext size) {
  constexpr Ext kMost = 1 << 16;
  return size > 0 && size <= kMost ? static_cast<std::size_t>(std::ceil(size)) : 0;
}

NameAt name_at(TextAt at, int what) {
  return {static_cast<float>(at.x), static_cast<float>(at.baseline), what};
}

std::vector<NameAt> place_letters(OccupancyGrid& grid, const View& view,
                                  const std::vector<PlanLine>& lines) {
  std::vector<NameAt> letters;
  letters.reserve(2 * lines.size());
  const Ext width = kLetterWidth * kLetterFontSize;
  for (const PlanLine& line : lines) {
    const LineOnPage page = on_page(view, line);
    // Inside the line, so that of two lines that share an end each letter is by its own.
    const Ext inset = std::min<Ext>(8, page.length / 2);
    letters.push_back(
        name_at(place_beside(grid, page.ax + inset * page.ux, page.ay + inset * page.uy, page.nx,
                             page.ny, kClearOfLine, width, kLetterFontSize),
                0));
    letters.push_back(
        name_at(place_beside(grid, page.bx - inset * page.ux, page.by - inset * page.uy, page.nx,
                             page.ny, kClearOfLine, width, kLetterFontSize),
                1));
  }
  return letters;
}

std::vector<NameAt> place_chainages(OccupancyGrid& grid, const View& view,
                                    const std::vector<PlanLine>& lines, RoundLength interval,
                                    std::string_view unit) {
  std::vector<NameAt> chainages;
  const Ext every = interval.value();
  for (const PlanLine& line : lines) {
    const LineOnPage page = on_page(view, line);
    for (const Tick& tick : ticks(page, line, every)) {
      if (tick.k % kMajorTickEvery != 0) continue;
      const Ext width = text_width(length_text(interval.times(tick.k), unit), kChainageFontSize);
      const TextAt at =
          place_beside(grid, tick.sx, tick.sy, page.nx, page.ny,
                       kMajorTickReach + kClearOfLine - kLineReach, width, kChainageFontSize);
      chainages.push_back(name_at(at, tick.k));
    }
  }
  return chainages;
}

// Each point's label, in the book's order, away from its foot, where there is room.
void place_labels(OccupancyGrid& grid, const View& view, const Plan& plan, IdList ids, Ext radius,
                  Annotations& result) {
  result.labels.resize(plan.points.size());
  for (std::size_t i = 0; i < plan.points.size(); ++i) {
    const PlanPoint& p = plan.points[i];
    Ext foot_x = 0;
    Ext foot_y = 0;
    plan.foot_of(p, foot_x, foot_y);
    const Ext cx = view.sx(p.y);
    const Ext cy = view.sy(p.x);
    // From the foot to the point; nothing for a point on its line.
    Ext away_x = cx - view.sx(foot_y);
    Ext away_y = cy - view.sy(foot_x);
    if (!std::isfinite(away_x) || !std::isfinite(away_y)) away_x = away_y = 0;
    const auto at = place_label(grid, cx, cy, radius, away_x, away_y,
                                text_width(ids[i], kLabelFontSize), kLabelFontSize);
    if (at) {
      result.labels[i] = {static_cast<float>(at->x), static_cast<float>(at->baseline)};
    } else {
      ++result.left_out;
    }
  }
}

}  // namespace

TextAt place_beside(OccupancyGrid& grid, Ext px, Ext py, Ext nx, Ext ny, Ext gap, Ext width,
                    Ext font_size) {
  const Ext off = gap + reach_along(nx, ny, width, font_size);
  const TextAt places[] = {centred(px + off * nx, py + off * ny, width, font_size),
                           centred(px - off * nx, py - off * ny, width, font_size)};
  return place_text(grid, places, width, font_size);
}

std::optional<FreePlace> place_beside_free(OccupancyGrid& grid, Ext px, Ext py, Ext nx, Ext ny,
                                           Ext gap, Ext width, Ext font_size) {
  const Ext reach = reach_along(nx, ny, width, font_size);
  for (const Ext farther : kFarther) {
    const Ext off = gap + farther + reach;
    for (const Ext side : {1, -1}) {
      const TextAt at = centred(px + side * off * nx, py + side * off * ny, width, font_size);
      const Box box = text_box(at, width, font_size);
      if (grid.free(box)) {
        grid.occupy(box);
        return FreePlace{at, farther, side, px + side * off * nx, py + side * off * ny};
      }
    }
  }
  return std::nullopt;
}

std::string_view letter_text(const NameAt& letter) { return letter.what == 0 ? "A" : "B"; }

std::string chainage_text(const NameAt& chainage, RoundLength interval, std::string_view unit) {
  return length_text(interval.times(chainage.what), unit);
}

Ext label_reach(IdList ids, Ext radius) {
  Ext widest = 0;
  for (std::size_t i = 0; i < ids.ends.size(); ++i) {
    widest = std::max(widest, text_width(ids[i], kLabelFontSize));
  }
  const Box box = text_box({0, 0}, widest, kLabelFontSize);
  return radius + kLabelGap + (box.right - box.left) + 1;  // a unit for rounding
}

Annotations place_texts(const View& view, const Plan& plan, IdList ids, RoundLength interval,
                        Ext radius, std::string_view unit) {
  OccupancyGrid grid(page_cells(view.width), page_cells(view.height));
  occupy_plan(grid, view, plan, interval, radius);
  Annotations result;
  result.letters = place_letters(grid, view, plan.lines);
  result.chainages = place_chainages(grid, view, plan.lines, interval, unit);
  result.stations = place_station_texts(grid, view, plan.alignments, interval);
  place_labels(grid, view, plan, ids, radius, result);
  place_tick_texts(grid, view, plan.alignments, interval, result.stations);
  return result;
}

}  // namespace offset_survey::sketch
