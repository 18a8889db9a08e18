#include "formats/gis/gis_alignment.h"

#include <cmath>
#include <string>
#include <utility>

#include "formats/dxf/dxf_parts.h"
#include "formats/gis/gis_stations.h"

namespace offset_survey::formats {

namespace {

using Parts = std::vector<AlignmentPart>;

// No projected system reaches so far from its origin: a vertex beyond it is a fault of the
// file (or NaN), and a bound keeps every length and sum of lengths finite.
constexpr double kFarthest = 1e12;

bool within_reach(double value) { return std::fabs(value) <= kFarthest; }

bool within_reach(const GisStep& step) {
  return within_reach(step.x) && within_reach(step.y) &&
         (!step.arc || (within_reach(step.mid_x) && within_reach(step.mid_y)));
}

PlanPoint end_of(const GisStep& step) { return {step.x, step.y}; }

std::variant<Parts, AlignmentFileError> line_parts(const GisLine& line) {
  for (const GisStep& step : line.path) {
    if (!within_reach(step)) {
      return AlignmentFileError{line.line, "a vertex that is no number or beyond 1e12"};
    }
  }
  Parts parts;
  PlanPoint from = end_of(line.path.front());
  PlanPoint before = from;  // where the step starts in the file, before short pieces are left out
  for (std::size_t i = 1; i < line.path.size(); ++i) {
    const GisStep& step = line.path[i];
    const PlanPoint to = end_of(step);
    const std::optional<double> bulge =
        step.arc ? arc_bulge(before, {step.mid_x, step.mid_y}, to) : 0.0;
    if (!bulge) {
      return AlignmentFileError{line.line, "an arc whose three points are on no circle"};
    }
    if (!dxf::add_bulge_piece(parts, from, to, *bulge)) {
      return AlignmentFileError{line.line, "a piece of it is beyond what can be computed"};
    }
    before = to;
  }
  return parts;
}

std::string named(const std::string& name) {
  return name.empty() ? std::string("without a name (field 'name')") : "named '" + name + "'";
}

// A name chooses its alignment: a second of the same name could never be chosen.
std::optional<AlignmentFileError> name_taken_twice(const AlignmentFile& file) {
  const auto repeated = repeated_name(file);
  if (!repeated) return std::nullopt;
  return AlignmentFileError{repeated->second->line,
                            "a second line " + named(repeated->second->name) + ", after line " +
                                std::to_string(repeated->first_line) +
                                ": each line needs a name of its own for --alignment-name to "
                                "choose it by"};
}

}  // namespace

// The arc turns by twice the angle between the chords from `from` to `on` and from `on` to
// `to`, whichever point of it `on` is: the bulge is the tangent of half that angle. The
// angle is taken with atan2 of the chords' cross and dot products, which keeps it exact for
// a nearly straight arc, where a cosine would lose it. A left turn is counter-clockwise on
// the plan, where (easting, northing) = (y, x).
std::optional<double> arc_bulge(const PlanPoint& from, const PlanPoint& on, const PlanPoint& to) {
  const Ext ax = on.x - from.x;
  const Ext ay = on.y - from.y;
  const Ext bx = to.x - on.x;
  const Ext by = to.y - on.y;
  const Ext cross = ay * bx - ax * by;  // easting by northing: positive turning left
  const Ext dot = ax * bx + ay * by;
  if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return std::nullopt;
  if (cross == 0 && !(dot > 0)) return std::nullopt;
  const Ext half_turn = std::atan2(cross, dot);
  const double bulge = static_cast<double>(std::tan(half_turn / 2));
  if (!std::isfinite(bulge)) return std::nullopt;
  return bulge;
}

AlignmentReading read_gis_alignments(GisLines lines) {
  if (!lines.error.empty()) return AlignmentFileError{lines.error_line, std::move(lines.error)};
  AlignmentFile file;
  for (GisLine& line : lines.lines) {
    auto parts = line_parts(line);
    if (auto* fault = std::get_if<AlignmentFileError>(&parts)) return std::move(*fault);
    auto& kept = std::get<Parts>(parts);
    if (kept.empty()) continue;  // nothing of 1 mm or more
    AlignmentDefinition definition{line.name, line.line, Alignment(std::move(kept)), 0, {}, {}, {}};
    if (auto fault = read_gis_stations(line, definition, file.warnings)) return std::move(*fault);
    file.alignments.push_back(std::move(definition));
  }
  if (file.alignments.empty()) return AlignmentFileError{0, "no line of 1 mm or more in the layer"};
  if (auto fault = name_taken_twice(file)) return *fault;
  return file;
}

}  // namespace offset_survey::formats
