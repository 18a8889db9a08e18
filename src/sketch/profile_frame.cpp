#include "sketch/profile_frame.h"

#include <algorithm>
#include <cmath>

namespace offset_survey::sketch {

namespace {

constexpr Ext kTickFont = 10;

// The interval of the station ticks: about a dozen over the section, each far enough from
// the next for its text.
RoundLength station_interval(Ext first, Ext last, Ext across) {
  RoundLength interval = round_up((last - first) / 12);
  for (int tries = 0; tries < 4; ++tries) {
    const Ext value = interval.value();
    const Ext widest = std::max(std::fabs(first), std::fabs(last));
    const auto count = static_cast<std::int64_t>(std::floor(widest / value));
    const Ext width = text_width(station_text(interval.times(count)), kTickFont);
    if (value * across >= width + 16) break;
    interval = round_up(value * 1.01L);
  }
  return interval;
}

}  // namespace

SectionFrame frame_of(Ext first, Ext last, Ext low, Ext high) {
  constexpr Ext kWidth = kPlotRight - kPlotLeft;
  constexpr Ext kHeight = kPlotBottom - kPlotTop;
  SectionFrame frame;
  const Ext span = last - first;
  frame.first_station = first - span / 50;
  frame.last_station = last + span / 50;
  Ext across = kWidth / (frame.last_station - frame.first_station);
  // A level profile still has a height scale: as if it rose by a thousandth of its length.
  const Ext rise = std::max(high - low, span / 1000);
  const Ext room = kHeight * kHeightsShare;
  const Ext factor = room / (rise * across);
  frame.exaggeration = {1, 0};
  if (factor >= 1) {
    frame.exaggeration = round_down(factor);
  } else {
    // Heights that rise more than the stations run: no exaggeration, and the stations drawn
    // to the heights' scale.
    across = room / rise;
    frame.last_station = frame.first_station + kWidth / across;
  }
  frame.across = across;
  frame.up = across * frame.exaggeration.value();
  const Ext middle = (low + high) / 2;
  frame.low = middle - kHeight / 2 / frame.up;
  frame.high = middle + kHeight / 2 / frame.up;
  frame.station_interval = station_interval(frame.first_station, frame.last_station, across);
  frame.height_interval = round_up(std::max((frame.high - frame.low) / 8, 24 / frame.up));
  return frame;
}

std::vector<AxisTick> ticks_between(Ext from, Ext to, RoundLength interval, std::size_t most) {
  std::vector<AxisTick> ticks;
  const Ext value = interval.value();
  const Ext first = std::ceil(from / value);
  const Ext last = std::floor(to / value);
  if (!(value > 0) || !(last >= first) || last - first >= static_cast<Ext>(most) ||
      std::fabs(first) > 1e15L || std::fabs(last) > 1e15L) {
    return ticks;
  }
  for (auto k = static_cast<std::int64_t>(first); k <= static_cast<std::int64_t>(last); ++k) {
    ticks.push_back({static_cast<Ext>(k) * value, interval.times(k)});
  }
  return ticks;
}

std::string times_text(RoundLength factor) { return station_text(factor) + "\xC3\x97"; }

std::string signed_text(Ext value, int decimals) {
  const std::string text = station_text(value, decimals);
  const bool zero = text.find_first_not_of("-0.") == std::string::npos;
  return zero || text.front() == '-' ? text : "+" + text;
}

}  // namespace offset_survey::sketch
