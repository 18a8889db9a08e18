#include "sketch/sketch_stations.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace offset_survey::sketch {

namespace {

// How closely the grid follows a curve: chords within half a unit of it, so that the cells
// within kLineReach of the chords hold the curve's stroke.
constexpr Ext kGridTolerance = 0.5L;

StationText station_at(TextAt at, std::string text) {
  StationText placed;
  placed.x = static_cast<float>(at.x);
  placed.baseline = static_cast<float>(at.baseline);
  placed.text = std::move(text);
  return placed;
}

// A text beside the page point `at`, clear of a line through it by `gap`, where there is
// room; else counted in `texts.left_out`.
void beside(OccupancyGrid& grid, const AlongPage& at, Ext gap, std::string text,
            std::vector<StationText>& placed, StationTexts& texts) {
  const Ext width = text_width(text, kStationFontSize);
  const auto where =
      place_beside_free(grid, at.sx, at.sy, at.nx, at.ny, gap, width, kStationFontSize);
  if (!where) {
    ++texts.left_out;
    return;
  }
  StationText station = station_at(where->at, std::move(text));
  if (where->farther > kLeaderBeyond) {
    // From the end of the mark across the alignment, as far as the gap leaves it.
    const Ext from = where->side * (gap - (kClearOfLine - kLineReach));
    station.led = true;
    station.from_x = static_cast<float>(at.sx + from * at.nx);
    station.from_y = static_cast<float>(at.sy + from * at.ny);
    station.to_x = static_cast<float>(where->cx);
    station.to_y = static_cast<float>(where->cy);
  }
  placed.push_back(std::move(station));
}

// Whether a key point of `alignment` writes the tick's station: its station, as written
// with `decimals` decimals, is the tick's.
bool written_by_key(const PlanAlignment& alignment, const StationTick& tick, int decimals) {
  const Ext half = 0.5L * std::pow(Ext{10}, -decimals);
  return std::any_of(alignment.keys.begin(), alignment.keys.end(), [&](const PlanKey& key) {
    return std::fabs(key.station - tick.station.value()) < half;
  });
}

void occupy_path(OccupancyGrid& grid, const std::vector<PathCommand>& path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i].kind == PathCommand::Kind::move) continue;
    grid.occupy_segment(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y, kLineReach);
  }
}

// Across the alignment at `at`, `reach` to each side.
void occupy_across(OccupancyGrid& grid, const AlongPage& at, Ext reach, Ext half_width) {
  grid.occupy_segment(at.sx - reach * at.nx, at.sy - reach * at.ny, at.sx + reach * at.nx,
                      at.sy + reach * at.ny, half_width);
}

// The page point `inset` units inside the alignment from its start or end, where its name
// stands, so that of two alignments that share an end each name is by its own.
AlongPage inside(const View& view, const PlanAlignment& alignment, bool end) {
  AlongPage at = along_page(view, alignment, end ? alignment.length() : 0);
  const Ext inset = std::min<Ext>(8, alignment.length() * view.scale / 2);
  at.sx += (end ? -inset : inset) * at.ux;
  at.sy += (end ? -inset : inset) * at.uy;
  return at;
}

}  // namespace

std::string end_station_text(const PlanAlignment& alignment, bool end, int decimals) {
  const Stationing& stationing = alignment.stationing;
  return station_text(
      end ? stationing.last_station(stationing.region_count()) : stationing.first_station(1),
      decimals);
}

std::string equation_text(const PlanAlignment& alignment, std::size_t equation, int decimals) {
  // Equation i (from 0) ends region i + 1 and starts region i + 2.
  const int region = static_cast<int>(equation) + 1;
  return station_text(alignment.stationing.last_station(region), decimals) + " = " +
         station_text(alignment.stationing.first_station(region + 1), decimals);
}

std::string key_text(const PlanKey& key, int decimals) {
  return key.kind + " " + station_text(key.station, decimals);
}

void occupy_alignments(OccupancyGrid& grid, const View& view,
                       const std::vector<PlanAlignment>& alignments, RoundLength interval) {
  CurveDetail detail{view.scale, kGridTolerance, 1, true};
  detail.share = curve_share(alignments, detail);
  for (const PlanAlignment& alignment : alignments) {
    occupy_path(grid, alignment_path(view, alignment, detail));
    for (const StationTick& tick : station_ticks(view, alignment, interval)) {
      occupy_across(grid, tick.at, kMajorTickReach, 0.5L);
    }
    for (const Ext distance : alignment.equations) {
      occupy_across(grid, along_page(view, alignment, distance), kEquationReach,
                    kEquationBarWidth / 2 + 0.5L);
    }
    for (const PlanKey& key : alignment.keys) {
      occupy_across(grid, along_page(view, alignment, key.distance), kKeyReach + 1,
                    kKeyReach / 2 + 1);
    }
  }
}

StationTexts place_station_texts(OccupancyGrid& grid, const View& view,
                                 const std::vector<PlanAlignment>& alignments,
                                 RoundLength interval) {
  StationTexts texts;
  const int decimals = station_decimals(interval);
  for (const PlanAlignment& alignment : alignments) {
    for (const PlanKey& key : alignment.keys) {
      beside(grid, along_page(view, alignment, key.distance), kKeyReach + kClearOfLine - kLineReach,
             key_text(key, decimals), texts.keys, texts);
    }
    for (const bool end : {false, true}) {
      beside(grid, inside(view, alignment, end), kClearOfLine,
             end_station_text(alignment, end, decimals), texts.ends, texts);
    }
    for (std::size_t i = 0; i < alignment.equations.size(); ++i) {
      beside(grid, along_page(view, alignment, alignment.equations[i]),
             kEquationReach + kClearOfLine - kLineReach, equation_text(alignment, i, decimals),
             texts.equations, texts);
    }
  }
  return texts;
}

void place_tick_texts(OccupancyGrid& grid, const View& view,
                      const std::vector<PlanAlignment>& alignments, RoundLength interval,
                      StationTexts& texts) {
  const int decimals = station_decimals(interval);
  for (const PlanAlignment& alignment : alignments) {
    for (const StationTick& tick : station_ticks(view, alignment, interval)) {
      if (written_by_key(alignment, tick, decimals)) continue;
      beside(grid, tick.at, kMajorTickReach + kClearOfLine - kLineReach, station_text(tick.station),
             texts.chainages, texts);
    }
  }
}

}  // namespace offset_survey::sketch
