#include "batch/setting_out.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "geometry/key_points.h"
#include "numbers/result_format.h"

namespace offset_survey::batch {

namespace {

// The start, each joint and the end, by increasing distance, with their stations.
std::vector<ListStation> key_stations(const Route& route) {
  const Stationing& stations = *route.stationing;
  std::vector<ListStation> points;
  for (const KeyPoint& key : key_points(route.definition->alignment)) {
    const RegionStation station = stations.station_at(key.distance);
    points.push_back(
        {key.distance, static_cast<double>(station.station), station.region, key.kind});
  }
  return points;
}

// The multiples of `every` among the stations of each region: the first and the last
// multiple's factors.
struct Multiples {
  Ext first = 0;
  Ext last = -1;
};

Multiples multiples_in(const Stationing& stations, int region, double every) {
  return {std::ceil(stations.first_station(region) / every),
          std::floor(stations.last_station(region) / every)};
}

// How many stations the interval gives, counted without making them.
Ext interval_count(const Stationing& stations, double every) {
  Ext count = 0;
  for (int region = 1; region <= stations.region_count(); ++region) {
    const Multiples factors = multiples_in(stations, region, every);
    if (factors.last >= factors.first) count += factors.last - factors.first + 1;
  }
  return count;
}

// The interval's stations by increasing distance, those within `merge` of a key point left
// out: the key point stands for them.
std::vector<ListStation> interval_stations(const Stationing& stations, double every,
                                           const std::vector<ListStation>& keys, Ext merge) {
  std::vector<ListStation> points;
  std::size_t key = 0;
  for (int region = 1; region <= stations.region_count(); ++region) {
    const Multiples factors = multiples_in(stations, region, every);
    for (Ext factor = factors.first; factor <= factors.last; ++factor) {
      const double station = static_cast<double>(factor * static_cast<Ext>(every));
      if (station < stations.first_station(region) || station > stations.last_station(region)) {
        continue;  // a multiple that the rounding of its product put beyond the region
      }
      const auto along = stations.distance_of(station, region);
      const Ext* distance = std::get_if<Ext>(&along);
      if (distance == nullptr) continue;
      while (key < keys.size() && keys[key].distance < *distance - merge) ++key;
      if (key < keys.size() && std::fabs(keys[key].distance - *distance) <= merge) continue;
      points.push_back({*distance, station, region, "station"});
    }
  }
  return points;
}

void put_number(std::string& out, double value) { out += format_shortest(value).view(); }

}  // namespace

Parsed<std::vector<ListStation>> list_stations(const Route& route, std::optional<double> every,
                                               Ext merge) {
  std::vector<ListStation> keys = key_stations(route);
  if (!every) return keys;
  const Stationing& stations = *route.stationing;
  if (interval_count(stations, *every) > static_cast<Ext>(kMostListStations)) {
    return "more than " + std::to_string(kMostListStations) +
           " stations along the alignment; give a longer interval";
  }
  const std::vector<ListStation> interval = interval_stations(stations, *every, keys, merge);
  std::vector<ListStation> all;
  all.reserve(keys.size() + interval.size());
  std::merge(keys.begin(), keys.end(), interval.begin(), interval.end(), std::back_inserter(all),
             [](const ListStation& a, const ListStation& b) { return a.distance < b.distance; });
  return all;
}

std::string_view ListBook::read() {
  piece_.clear();
  if (!started_) {
    put_header();
    started_ = true;
  }
  // Pieces of about 64 KiB, so that a long list is never held whole as text.
  while (next_ < stations_.size() && piece_.size() < (std::size_t{1} << 16)) {
    for (const double offset : options_.offsets) put_row(stations_[next_], offset);
    ++next_;
  }
  return piece_;
}

void ListBook::put_header() {
  const char d = options_.delimiter;
  piece_ += "point";
  piece_ += d;
  piece_ += "chainage";
  piece_ += d;
  piece_ += "offset";
  if (!options_.signed_offset) (piece_ += d) += "side";
  if (regions_) (piece_ += d) += "region";
  (piece_ += d) += "kind\n";
}

// A point on the line, at an offset of 0 or -0, is on the right, as the inverse writes it.
void ListBook::put_row(const ListStation& station, double offset) {
  const char d = options_.delimiter;
  const double across = offset == 0 ? 0.0 : offset;
  piece_ += point_id(station, across);
  piece_ += d;
  put_number(piece_, station.station);
  piece_ += d;
  put_number(piece_, options_.signed_offset ? across : std::fabs(across));
  if (!options_.signed_offset) (piece_ += d) += across < 0 ? "left" : "right";
  if (regions_) (piece_ += d) += std::to_string(station.region);
  piece_ += d;
  piece_ += station.kind;
  piece_ += '\n';
}

std::string ListBook::point_id(const ListStation& station, double offset) {
  std::string id(format_fixed(station.station, 3).view());
  id += '/';
  id += format_fixed(offset, 3).view();
  const auto [given, added] = ids_.try_emplace(id, 1);
  if (added) return id;
  return id + "#" + std::to_string(++given->second);
}

}  // namespace offset_survey::batch
