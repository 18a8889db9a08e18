/*
 * Fits a plan onto the page and places its base lines and ticks there. fit_view gathers the extent
 * of everything drawn and turns it into a scale, a page size and the origin that View::sx and
 * View::sy work from. on_page takes a line through that view, and ticks steps along the result, so
 * the view comes first. Plan x feeds sy and plan y feeds sx throughout.
 */
#include "sketch/sketch_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace offset_survey::sketch {

namespace {

// The larger of the plan's two extents is drawn this long.
constexpr Ext kPlotSize = 800;
constexpr Ext kMinWidth = 480;

}  // namespace

void along(const PlanLine& line, Ext t, Ext& x, Ext& y) {
  x = line.xA + t * (static_cast<Ext>(line.xB) - line.xA);
  y = line.yA + t * (static_cast<Ext>(line.yB) - line.yA);
}

// The dot product of A to the point with AB, over AB squared: for A (0, 0), B (100, 0) and the
// point (30, 7) it is 3000 / 10000 = 0.3.
Ext foot_t(const PlanLine& line, Ext x, Ext y) {
  const Ext dx = static_cast<Ext>(line.xB) - line.xA;
  const Ext dy = static_cast<Ext>(line.yB) - line.yA;
  return ((x - line.xA) * dx + (y - line.yA) * dy) / (dx * dx + dy * dy);
}

Ext plan_length(const PlanLine& line) {
  return std::hypot(static_cast<Ext>(line.xB) - line.xA, static_cast<Ext>(line.yB) - line.yA);
}

View fit_view(const std::vector<PlanLine>& lines, const std::deque<PlanPoint>& points,
              const PlanExtent& more, const PageRoom& room) {
  PlanExtent extent;
  for (const PlanLine& line : lines) {
    Ext x = 0;
    Ext y = 0;
    along(line, line.t_min, x, y);
    extent.include(x, y);
    along(line, line.t_max, x, y);
    extent.include(x, y);
  }
  for (const PlanPoint& p : points) extent.include(p.x, p.y);
  extent.include(more);

  View view;
  const bool empty = extent.empty();
  const Ext longest =
      empty ? 0 : std::max(extent.x_max - extent.x_min, extent.y_max - extent.y_min);
  // An empty plan, or one whose things all lie at one spot, has no extent to divide by and keeps
  // scale 1.
  view.scale = longest > 0 ? kPlotSize / longest : 1;
  const Ext plot_width = empty ? 0 : (extent.y_max - extent.y_min) * view.scale;
  const Ext plot_height = empty ? 0 : (extent.x_max - extent.x_min) * view.scale;
  const Ext sides = std::max(kMargin, room.sides);
  view.width =
      std::max({kMinWidth, std::ceil(plot_width + 2 * sides), std::ceil(room.least_width)});
  view.plan_bottom = std::round(kHeader + plot_height + 2 * kMargin);
  view.height = view.plan_bottom + kFooter + std::ceil(room.footer_extra);
  // Where the least width wins, the spare room is split evenly at both sides.
  view.left = (view.width - plot_width) / 2;
  view.top = kHeader + kMargin;
  view.x_max = empty ? 0 : extent.x_max;
  view.y_min = empty ? 0 : extent.y_min;
  return view;
}

LineOnPage on_page(const View& view, const PlanLine& line) {
  LineOnPage page{};
  page.ax = view.sx(line.yA);
  page.ay = view.sy(line.xA);
  page.bx = view.sx(line.yB);
  page.by = view.sy(line.xB);
  page.length = std::hypot(page.bx - page.ax, page.by - page.ay);
  // A line shorter than the page can show has no direction there; take its plan's.
  const Ext dx = page.length > 0 ? page.bx - page.ax : static_cast<Ext>(line.yB) - line.yA;
  // A minus B, not B minus A, as northing grows up the page and sy down.
  const Ext dy = page.length > 0 ? page.by - page.ay : static_cast<Ext>(line.xA) - line.xB;
  const Ext norm = std::hypot(dx, dy);
  page.ux = norm > 0 ? dx / norm : 1;
  page.uy = norm > 0 ? dy / norm : 0;
  page.nx = page.uy;  // a quarter turn counter-clockwise as the page shows it (y down)
  page.ny = -page.ux;
  return page;
}

Ticks ticks(const LineOnPage& page, const PlanLine& line, Ext interval) {
  Ticks result;
  // An interval of 25 on an AB of 100 gives steps of 0.25: ticks at k = 1 to 3, and none at k = 4,
  // which is B itself.
  const Ext step = interval / plan_length(line);
  for (int k = 1; k <= kMostTicks && k * step < 1; ++k) {
    result.at[static_cast<std::size_t>(result.count++)] = {
        k, page.ax + k * step * (page.bx - page.ax), page.ay + k * step * (page.by - page.ay)};
  }
  return result;
}

}  // namespace offset_survey::sketch
