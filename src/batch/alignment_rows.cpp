#include "batch/alignment_rows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "batch/field_readers.h"
#include "formats/landxml/landxml.h"
#include "io/ascii.h"
#include "numbers/number_text.h"
#include "numbers/result_format.h"

namespace offset_survey::batch {

using formats::CsvRow;

namespace {

std::string shortest(Ext value) {
  return std::string(format_shortest(static_cast<double>(value)).view());
}

std::string range_of(const Stationing& stations, int region) {
  return shortest(stations.first_station(region)) + " to " +
         shortest(stations.last_station(region));
}

// The regions either side of the gap that holds `station`: the last region that ends below
// it and whose next begins above it.
std::string gap_around(const Stationing& stations, Ext station) {
  for (int region = 1; region < stations.region_count(); ++region) {
    if (stations.last_station(region) < station && stations.first_station(region + 1) > station) {
      return " (" + shortest(stations.last_station(region)) + " to " +
             shortest(stations.first_station(region + 1)) + ")";
    }
  }
  return {};
}

// What a row before the start or beyond the end lacks: the option that computes it.
constexpr std::string_view kExtendEnds = "; --extend-ends computes it along the tangent";

std::string station_fault(const StationFault& fault, const Stationing& stations, Ext station,
                          std::optional<int> region) {
  const int last = stations.region_count();
  switch (fault.problem) {
    case StationProblem::before_start:
      return "before the start of the alignment (" + shortest(stations.first_station(1)) + ")";
    case StationProblem::beyond_end:
      return "beyond the end of the alignment (" + shortest(stations.last_station(last)) + ")";
    case StationProblem::in_gap:
      return "in the gap a station equation leaves" + gap_around(stations, station);
    case StationProblem::in_two_regions:
      return "in regions " + std::to_string(fault.first_region) + " (" +
             range_of(stations, fault.first_region) + ") and " +
             std::to_string(fault.second_region) + " (" + range_of(stations, fault.second_region) +
             "): give the region in a column 'region'";
    case StationProblem::not_in_region:
      if (*region > last) {
        return "no region " + std::to_string(*region) + ": the alignment has regions 1 to " +
               std::to_string(last);
      }
      return "not in region " + std::to_string(*region) + " (" + range_of(stations, *region) + ")";
  }
  return {};
}

}  // namespace

std::size_t& AlignmentRows::hint_for(const Route& route) {
  if (hints_.size() <= route.index) hints_.resize(route.index + 1, 0);
  return hints_[route.index];
}

bool AlignmentRows::compute(const CsvRow& row, RowResult& result) {
  const HeaderLayout& layout = fields_.layout();
  const std::string_view name =
      layout.alignment != kAbsent ? io::trim_blanks(row[layout.alignment]) : std::string_view();
  auto route = alignments_.route(name);
  if (const auto* problem = std::get_if<std::string>(&route)) {
    return fields_.report(
        row, layout.shown[layout.alignment],
        *problem + ": " + quoted(row[layout.alignment], row.cut(layout.alignment)));
  }
  result.route = std::get<Route>(route);
  if (options_.as_staked) return as_staked(row, result);
  return options_.inverse ? inverse(row, result) : forward(row, result);
}

// An empty region field, or none at all, leaves the region to the chainage.
bool AlignmentRows::read_region(const CsvRow& row, std::optional<int>& region) {
  const std::size_t index = fields_.layout().region;
  if (index == kAbsent || io::trim_blanks(row[index]).empty()) return true;
  const auto number = read_integer_number(io::trim_blanks(row[index]));
  if (!number || *number < 1) {
    return fields_.report(row, fields_.layout().shown[index],
                          "not a region (1, 2, ...): " + quoted(row[index], row.cut(index)));
  }
  region = *number;
  return true;
}

// " by 0.25 m": how far a row lies before the start or beyond the end, in the output's digits
// and the file's unit; " by less than 0.01 m" where those digits would say 0. Nothing where
// rounding has left no distance to tell.
std::string AlignmentRows::by_how_much(Ext by) const {
  if (!(by > 0)) return {};
  const std::string unit = " " + std::string(formats::unit_symbol(alignments_.unit()));
  if (options_.shortest) return " by " + shortest(by) + unit;
  const std::string text(format_fixed(static_cast<double>(by), options_.decimals).view());
  if (text.find_first_not_of("0.") != std::string::npos) return " by " + text + unit;
  const double least = std::pow(10.0, -options_.decimals);
  return " by less than " + std::string(format_fixed(least, options_.decimals).view()) + unit;
}

// A forward row's station that no region holds: along the tangent where it lies before the
// start or beyond the end and --extend-ends asks for it, else the row's error.
std::optional<Ext> AlignmentRows::beyond_ends(const CsvRow& row, const StationFault& fault,
                                              const Stationing& stations, Ext station,
                                              std::optional<int> region) {
  const std::size_t index = fields_.layout().chainage;
  std::string what = station_fault(fault, stations, station, region);
  if (const auto distance = stations.distance_beyond(fault, station, region)) {
    if (options_.extend_ends) return distance;
    const bool before = *distance < 0;
    const int last = stations.region_count();
    if (fault.problem == StationProblem::not_in_region) {
      what += before ? ", before the start of the alignment" : ", beyond the end of the alignment";
    }
    what += by_how_much(before ? stations.first_station(1) - station
                               : station - stations.last_station(last));
    what += kExtendEnds;
  }
  fields_.report(row, fields_.layout().shown[index],
                 what + ": " + quoted(row[index], row.cut(index)));
  return std::nullopt;
}

bool AlignmentRows::forward(const CsvRow& row, RowResult& result) {
  const HeaderLayout& layout = fields_.layout();
  InversePoint& station = result.station;
  std::optional<int> region;
  if (!fields_.read_chainage(row, station.chainage) ||
      !fields_.read_field(row, layout.offset, station.offset) ||
      !fields_.read_side_of(row, station) || !read_region(row, region)) {
    return false;
  }
  const Stationing& stations = *result.route.stationing;
  // Asked for first: an extended value held across a call is spilled to memory and back.
  std::size_t& hint = hint_for(result.route);
  auto distance = stations.distance_of(station.chainage, region);
  if (const auto* fault = std::get_if<StationFault>(&distance)) {
    const auto beyond = beyond_ends(row, *fault, stations, station.chainage, region);
    if (!beyond) return false;
    distance = *beyond;
  }
  result.distance = std::get<Ext>(distance);
  if (region) result.region = *region;
  // The sign of the offset says the side, of a zero too: -0 is right.
  const Ext across = scale_ * static_cast<Ext>(station.offset);
  const auto point = result.route.definition->alignment.position(
      result.distance, station.side == Side::left ? across : -across, &hint);
  result.x = point ? static_cast<double>(point->x) : HUGE_VAL;
  result.y = point ? static_cast<double>(point->y) : HUGE_VAL;
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) {
    return fields_.report(row, "x, y", Reason::overflow);
  }
  return result.route.profile == nullptr || heights(row, result);
}

// An inverse point before the start or beyond the end, without --extend-ends: how far, from
// its foot on the tangent line there, where that has one.
bool AlignmentRows::refuse_beyond(const CsvRow& row,
                                  const std::variant<AlignmentFoot, FootProblem>& foot, bool start,
                                  Ext length) {
  std::string what =
      start ? "before the start of the alignment" : "beyond the end of the alignment";
  if (const auto* on = std::get_if<AlignmentFoot>(&foot)) {
    what += by_how_much((start ? -on->distance : on->distance - length) / scale_);
  }
  return fields_.report(row, "chainage, offset", what + std::string(kExtendEnds));
}

bool AlignmentRows::inverse(const CsvRow& row, RowResult& result, bool with_heights) {
  const HeaderLayout& layout = fields_.layout();
  if (!fields_.read_field(row, layout.x, result.x) || !fields_.read_field(row, layout.y, result.y))
    return false;
  const Alignment& alignment = result.route.definition->alignment;
  auto foot = alignment.nearest(result.x, result.y, &hint_for(result.route));
  if (const auto* problem = std::get_if<FootProblem>(&foot)) {
    const bool start = *problem == FootProblem::before_start;
    if (start || *problem == FootProblem::beyond_end) {
      foot = alignment.foot_beyond(result.x, result.y, start);
      if (!options_.extend_ends) return refuse_beyond(row, foot, start, alignment.length());
    }
  }
  if (const auto* problem = std::get_if<FootProblem>(&foot)) {
    switch (*problem) {
      case FootProblem::before_start:
      case FootProblem::beyond_end:
      case FootProblem::not_finite:
        return fields_.report(row, "chainage, offset", Reason::overflow);
      case FootProblem::too_far:
        return fields_.report(row, "chainage, offset",
                              "1e12 or more from the alignment: too far to tell its nearest point");
    }
  }
  const AlignmentFoot& on = std::get<AlignmentFoot>(foot);
  const RegionStation station = result.route.stationing->station_at(on.distance);
  result.distance = on.distance;
  result.region = station.region;
  result.station.chainage = static_cast<double>(station.station);
  result.station.offset = static_cast<double>(std::fabs(on.offset) / scale_);
  result.station.side = on.offset > 0 ? Side::left : Side::right;
  if (!std::isfinite(result.station.chainage) || !std::isfinite(result.station.offset)) {
    return fields_.report(row, "chainage, offset", Reason::overflow);
  }
  return !with_heights || result.route.profile == nullptr || heights(row, result);
}

// The design point forward, then the staked point inverse on the same alignment, and the
// one less the other: in plan, along (the distances along, on the ground, so that an
// equation between them counts for nothing) and across, positive further out on the
// design's side.
bool AlignmentRows::as_staked(const CsvRow& row, RowResult& result) {
  RowResult staked;
  staked.route = result.route;
  if (!forward(row, result) || !inverse(row, staked, false)) return false;
  StakedDifferences& d = result.staked;
  const Ext dx = static_cast<Ext>(staked.x) - static_cast<Ext>(result.x);
  const Ext dy = static_cast<Ext>(staked.y) - static_cast<Ext>(result.y);
  d.dx = static_cast<double>(dx);
  d.dy = static_cast<double>(dy);
  d.d_plan = static_cast<double>(std::hypot(dx, dy));
  d.d_chainage = static_cast<double>((staked.distance - result.distance) / scale_);
  const Ext across =
      staked.station.side == result.station.side ? staked.station.offset : -staked.station.offset;
  d.d_offset = static_cast<double>(across - static_cast<Ext>(result.station.offset));
  judge(result);
  return true;
}

// Whether the row is within --stake-tolerance, and the summary's count of it.
void AlignmentRows::judge(RowResult& result) {
  StakedDifferences& d = result.staked;
  ++summary_.checked;
  summary_.largest_plan = std::max(summary_.largest_plan, d.d_plan);
  if (result.dz &&
      (!summary_.largest_dz || std::fabs(*result.dz) > std::fabs(*summary_.largest_dz)))
    summary_.largest_dz = result.dz;
  if (!options_.stake_tolerance) return;
  const StakeTolerance& tolerance = *options_.stake_tolerance;
  const bool height_within =
      !tolerance.height || !result.dz || std::fabs(*result.dz) <= *tolerance.height;
  d.within = d.d_plan <= tolerance.plan && height_within;
  if (!*d.within) ++summary_.outside;
  if (tolerance.height && !result.dz) ++summary_.unchecked_heights;
}

// The design height at the row's point: the profile's at its foot, plus the crossfall times
// the offset, outward; inverse, the measured z less it. The profile counts the alignment's
// continuous stations, the start's plus the distance along its geometry, which a station
// equation does not change; the design is drawn on the grid, so a scale factor that makes
// the book's chainages ground distances does not change them either. A station up to a
// millimetre beyond either end of the profile is at that end.
bool AlignmentRows::heights(const CsvRow& row, RowResult& result) {
  const HeaderLayout& layout = fields_.layout();
  std::optional<double> crossfall;
  std::optional<double> z;
  if (!fields_.read_optional_field(row, layout.crossfall, crossfall) ||
      ((options_.inverse || options_.as_staked) && !fields_.read_optional_field(row, layout.z, z)))
    return false;
  const VerticalProfile& profile = *result.route.profile;
  const Ext station = result.route.definition->start_station + result.distance;
  const Ext slack = 0.001L / static_cast<Ext>(formats::metres_per(alignments_.unit()));
  const auto design = profile.height_near(station, slack, &profile_hint_);
  if (!design) {
    ++beyond_profile_;
    return true;
  }
  const Ext fall = static_cast<Ext>(crossfall.value_or(options_.crossfall.value_or(0))) / 100;
  const Ext height = *design + fall * static_cast<Ext>(result.station.offset);
  result.height = static_cast<double>(height);
  if (z) result.dz = static_cast<double>(static_cast<Ext>(*z) - height);
  if (!std::isfinite(*result.height) || (result.dz && !std::isfinite(*result.dz)))
    return fields_.report(row, "height", Reason::overflow);
  return true;
}

bool AlignmentRows::end() {
  if (beyond_profile_ != 0) {
    const bool one = beyond_profile_ == 1;
    messages_.program(std::to_string(beyond_profile_) + (one ? " row lies" : " rows lie") +
                      " beyond the design profile: " + (one ? "its" : "their") +
                      " height is left empty");
  }
  if (options_.as_staked) say_summary();
  return summary_.outside == 0;
}

// "12 rows checked, 2 outside the tolerance; the largest d_plan 0.034, dz -0.021"
void AlignmentRows::say_summary() {
  const TextRules rules = TextRules::of(options_);
  const auto rows = [](std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " row" : " rows");
  };
  std::string text = rows(summary_.checked) + " checked";
  if (options_.stake_tolerance) {
    text += ", " + std::to_string(summary_.outside) + " outside the tolerance";
    if (summary_.unchecked_heights != 0)
      text += ", " + rows(summary_.unchecked_heights) + " without a z to check";
  }
  if (summary_.checked != 0) {
    text += "; the largest d_plan " + std::string(rules.number(summary_.largest_plan).view());
    if (summary_.largest_dz)
      text += ", dz " + std::string(rules.number(*summary_.largest_dz).view());
  }
  messages_.program(text);
}

}  // namespace offset_survey::batch
