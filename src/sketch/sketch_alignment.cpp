#include "sketch/sketch_alignment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <variant>

#include "geometry/key_points.h"

namespace offset_survey::sketch {

namespace {

// An arc is drawn in pieces of at most a quarter turn. An SVG arc is given by its end points
// and radius, from which the renderer finds the centre again: near a half turn that centre
// moves by the square root of the end points' rounding (2 units for 0.005 at a radius of
// 400), and at a whole turn the ends meet and nothing is drawn.
constexpr Ext kArcPieceTurning = std::numbers::pi_v<Ext> / 2;

// The extent is taken from points at most this far apart in turning: the curve between two
// of them strays from their chord by at most 1.3 % of their distance, well inside the margin.
constexpr Ext kExtentTurning = 0.1L;
// And at most this many of them on an element: only an element that winds round hundreds
// of times needs more, whose windings lie over each other.
constexpr Ext kMostExtentPieces = 4096;

PlanExtent extent_of(const AlignmentElement& element) {
  PlanExtent extent;
  const Ext turning = element.max_curvature() * element.length();
  const Ext pieces = std::clamp(std::ceil(turning / kExtentTurning), Ext{1}, kMostExtentPieces);
  const auto count = static_cast<std::size_t>(pieces);
  for (std::size_t i = 0; i <= count; ++i) {
    const Ext s = i == count ? element.length() : element.length() * static_cast<Ext>(i) / pieces;
    const ElementPoint at = element.point_at(s);
    extent.include(at.x, at.y);
  }
  return extent;
}

// The point at arc length s of `element` on the page.
PathCommand page_point(const View& view, const AlignmentElement& element, Ext s,
                       PathCommand::Kind kind) {
  const ElementPoint at = element.point_at(std::clamp(s, Ext{0}, element.length()));
  return {kind, view.sx(at.y), view.sy(at.x)};
}

// The arc in pieces of at most kArcPieceTurning, each from the end of the one before.
void arc_pieces(const View& view, const AlignmentElement& arc, std::vector<PathCommand>& path) {
  const Ext k = arc.start_curvature();
  const Ext turning = std::fabs(k) * arc.length();
  // A quarter circle turns by pi/2 only as nearly as its length and curvature, doubles,
  // give it: a hair more is still one piece.
  const Ext pieces = std::max(Ext{1}, std::ceil(turning / kArcPieceTurning * (1 - 1e-12L)));
  const auto count = static_cast<std::size_t>(pieces);
  for (std::size_t i = 1; i <= count; ++i) {
    const Ext s = i == count ? arc.length() : arc.length() * static_cast<Ext>(i) / pieces;
    PathCommand piece = page_point(view, arc, s, PathCommand::Kind::arc);
    piece.radius = view.scale / std::fabs(k);
    piece.large = turning / pieces > std::numbers::pi_v<Ext>;
    piece.sweep = k < 0;  // a right turn is clockwise on the page
    path.push_back(piece);
  }
}

// The element in straight pieces of equal length along it.
void chords(const View& view, const AlignmentElement& element, const CurveDetail& detail,
            std::vector<PathCommand>& path) {
  const Ext wanted = chord_pieces(element, detail.scale, detail.tolerance);
  const Ext pieces = std::max(Ext{1}, std::ceil(wanted * detail.share));
  const auto count = static_cast<std::size_t>(pieces);
  for (std::size_t i = 1; i <= count; ++i) {
    const Ext s = i == count ? element.length() : element.length() * static_cast<Ext>(i) / pieces;
    path.push_back(page_point(view, element, s, PathCommand::Kind::line));
  }
}

// Whether the page points differ by half a unit or more, which a drawn path would show.
bool apart(const PathCommand& a, const PathCommand& b) {
  return !(std::hypot(a.x - b.x, a.y - b.y) < 0.5L);
}

// The round stations m·interval of one region, first < m·interval < last, with the
// distance along of each; none where m would lose its units in a double.
void region_ticks(const View& view, const PlanAlignment& alignment, int region,
                  RoundLength interval, std::vector<StationTick>& ticks) {
  const Stationing& stationing = alignment.stationing;
  const Ext step = interval.value();
  const Ext first = stationing.first_station(region);
  const Ext last = stationing.last_station(region);
  // Not at the region's ends, where its end or equation is marked, whatever the rounding:
  // neither where the tick's station is the end's to a rounding, nor where the end's
  // station as it is written says the tick's.
  const Ext written = 0.5L * std::pow(Ext{10}, -station_decimals(interval));
  const Ext slack = std::max(step * 1e-9L, written);
  const Ext m_first = std::floor((first + slack) / step) + 1;
  const Ext m_last = std::ceil((last - slack) / step) - 1;
  constexpr Ext kExactCounts = 1e15L;
  if (!(std::fabs(m_first) < kExactCounts && std::fabs(m_last) < kExactCounts)) return;
  for (auto m = static_cast<std::int64_t>(m_first); m <= static_cast<std::int64_t>(m_last); ++m) {
    const RoundLength station{interval.digits * m, interval.exponent};
    const auto distance = stationing.distance_of(station.value(), region);
    if (const Ext* along = std::get_if<Ext>(&distance)) {
      ticks.push_back({along_page(view, alignment, *along), station});
    }
  }
}

}  // namespace

PlanAlignment plan_alignment(const formats::AlignmentDefinition& definition,
                             std::size_t name_bytes) {
  const Alignment& alignment = definition.alignment;
  std::vector<AlignmentElement> elements;
  std::vector<Ext> starts;
  elements.reserve(alignment.size());
  starts.reserve(alignment.size() + 1);
  PlanExtent extent;
  for (std::size_t i = 0; i < alignment.size(); ++i) {
    elements.push_back(alignment.part(i).element);
    starts.push_back(alignment.start_of(i));
    extent.include(extent_of(elements.back()));
  }
  starts.push_back(alignment.length());
  std::vector<Ext> equations;
  equations.reserve(definition.equations.size());
  for (const StationEquation& equation : definition.equations) {
    equations.push_back(equation.distance);
  }
  std::string name = definition.name.empty() ? "line " + std::to_string(definition.line)
                                             : xml_text(definition.name, name_bytes);
  PlanAlignment plan{std::move(name),
                     std::move(elements),
                     std::move(starts),
                     Stationing(definition.start_station, definition.equations, alignment.length()),
                     std::move(equations),
                     extent,
                     {}};
  for (const KeyPoint& key : key_points(alignment)) {
    if (key.kind == "start" || key.kind == "end") continue;  // named by their stations
    plan.keys.push_back(
        {std::string(key.kind), key.distance, plan.stationing.station_at(key.distance).station});
  }
  return plan;
}

AlongPage along_page(const View& view, const PlanAlignment& alignment, Ext distance) {
  const auto& starts = alignment.starts;
  const auto after = std::upper_bound(starts.begin() + 1, starts.end() - 1, distance);
  const auto index = static_cast<std::size_t>(after - starts.begin()) - 1;
  const AlignmentElement& element = alignment.elements[index];
  const ElementPoint at =
      element.point_at(std::clamp(distance - starts[index], Ext{0}, element.length()));
  // The plan's (tx, ty) on the page, north up: (ty, -tx); its left normal a quarter turn
  // counter-clockwise as the page shows it.
  return {view.sx(at.y), view.sy(at.x), at.ty, -at.tx, -at.tx, -at.ty};
}

Ext curve_share(const std::vector<PlanAlignment>& alignments, const CurveDetail& detail) {
  Ext total = 0;
  for (const PlanAlignment& alignment : alignments) {
    for (const AlignmentElement& element : alignment.elements) {
      const bool curve = element.kind() == ElementKind::clothoid ||
                         (element.kind() == ElementKind::arc && detail.arcs_as_chords);
      if (curve) total += chord_pieces(element, detail.scale, detail.tolerance);
    }
  }
  return total > kMostCurveVertices ? kMostCurveVertices / total : 1;
}

std::vector<PathCommand> alignment_path(const View& view, const PlanAlignment& alignment,
                                        const CurveDetail& detail) {
  std::vector<PathCommand> path;
  for (const AlignmentElement& element : alignment.elements) {
    const PathCommand start = page_point(view, element, 0, PathCommand::Kind::move);
    if (path.empty() || apart(path.back(), start)) path.push_back(start);
    switch (element.kind()) {
      case ElementKind::line:
        path.push_back(page_point(view, element, element.length(), PathCommand::Kind::line));
        break;
      case ElementKind::arc:
        if (!detail.arcs_as_chords) {
          arc_pieces(view, element, path);
          break;
        }
        [[fallthrough]];
      case ElementKind::clothoid: chords(view, element, detail, path); break;
    }
  }
  return path;
}

std::vector<StationTick> station_ticks(const View& view, const PlanAlignment& alignment,
                                       RoundLength interval) {
  std::vector<StationTick> ticks;
  if (interval.digits <= 0) return ticks;
  for (int region = 1; region <= alignment.stationing.region_count(); ++region) {
    region_ticks(view, alignment, region, interval, ticks);
  }
  return ticks;
}

}  // namespace offset_survey::sketch
