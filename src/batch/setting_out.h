// The setting-out list of an alignment, the points a road-design controller stakes: a station
// every D along it (the multiples of D among its displayed stations, in each region of its
// station equations), its joints between elements and its ends, in order along it, each at
// the given offsets. The list is written as the CSV of a book, which the forward pass then
// computes like any other: every output the program has takes it as it is.
//   Mill Road (examples/road.xml) every 20, offsets -5.5,0,5.5 ->
//     point,chainage,offset,side,kind
//     1000.000/-5.500,1000,5.5,left,start
//     1000.000/0.000,1000,0,right,start
//     ...
//     1140.000/5.500,1140,5.5,right,station
//     1150.000/-5.500,1150,5.5,left,TS
#ifndef OFFSET_SURVEY_BATCH_SETTING_OUT_H
#define OFFSET_SURVEY_BATCH_SETTING_OUT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "batch/alignment_lookup.h"
#include "batch/options.h"
#include "geometry/alignment_element.h"

namespace offset_survey::batch {

// The most stations a list holds; a finer interval is refused rather than filling the disk.
inline constexpr std::size_t kMostListStations = 1000000;

struct ListStation {
  Ext distance = 0;    // along the alignment, from its start (grid)
  double station = 0;  // as displayed, in its region
  int region = 1;
  std::string_view kind;  // "station", a joint's name (TS, PC, ...), "start" or "end"
};

// The stations of `route`'s list, in order along it: with `every` its multiples besides the
// joints and the ends, where an interval station within `merge` of a joint or an end is that
// joint or end. What is wrong where the interval gives more than kMostListStations.
Parsed<std::vector<ListStation>> list_stations(const Route& route, std::optional<double> every,
                                               Ext merge);

// The list as a book's CSV, given out in pieces: the header, then a row per station and
// offset. Each point's id is its station and its offset to the millimetre
// ("1020.000/-5.500"), whatever the decimals of the output; an id the list has already
// given (a station in two regions, stations or offsets closer than a millimetre) is
// followed by "#2", "#3", ... in the order the list gives it.
class ListBook {
 public:
  ListBook(std::vector<ListStation> stations, const Options& options, bool regions)
      : stations_(std::move(stations)), options_(options), regions_(regions) {}

  // The next piece; empty at the end.
  std::string_view read();
  bool failed() const { return false; }

 private:
  void put_header();
  void put_row(const ListStation& station, double offset);
  std::string point_id(const ListStation& station, double offset);

  std::vector<ListStation> stations_;
  const Options& options_;
  bool regions_;  // whether the rows carry their region
  std::size_t next_ = 0;
  bool started_ = false;
  std::string piece_;
  std::unordered_map<std::string, int> ids_;  // each id given, with how many times
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_SETTING_OUT_H
