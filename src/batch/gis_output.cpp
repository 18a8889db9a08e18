/*
 * Turns each computed row into writer calls, the base first and then the point that carries its
 * label. A base met before is found again in one of two maps; a new one is written, labelled and
 * remembered on the spot. Both kinds of base draw their labels from one shared set. A failed write
 * comes back as a null label or false, and the row stops there.
 */
#include "batch/gis_output.h"

#include <vector>

#include "formats/gis/gis_stations.h"
#include "formats/gis/plan_path.h"
#include "geometry/key_points.h"
#include "geometry/vertical_profile.h"
#include "numbers/result_format.h"

namespace offset_survey::batch {

namespace {

// The foot of the point's perpendicular on AB: A + t·(B - A), t the point's projection.
void foot_on(const BaseLine& base, double x, double y, double& fx, double& fy) {
  // With A (0, 0), B (10, 0) and the point (3, 4), t is 30 / 100 = 0.3 and the foot (3, 0). t is
  // not held to 0..1, so the foot may lie beyond either end. A and B must differ, since their
  // squared distance is the divisor.
  const double dx = base.xB - base.xA;
  const double dy = base.yB - base.yA;
  const double t = ((x - base.xA) * dx + (y - base.yA) * dy) / (dx * dx + dy * dy);
  fx = base.xA + t * dx;
  fy = base.yA + t * dy;
}

}  // namespace

bool GisOutput::row(std::span<const formats::GisValue> values, const ComputedPoint& point) {
  const std::string* base = base_of(point);
  if (base == nullptr) return false;
  if (!writer_.point(point.x, point.y, point.z, values, *base, point.id)) return false;
  if (!perpendiculars_) return true;
  double fx = point.foot_x;
  double fy = point.foot_y;
  if (point.route == nullptr) foot_on(point.base, point.x, point.y, fx, fy);
  return writer_.perpendicular(fx, fy, point.x, point.y, *base, point.id);
}

const std::string* GisOutput::base_of(const ComputedPoint& point) {
  if (point.route != nullptr) {
    const auto found = alignments_.find(point.route->index);
    return found != alignments_.end() ? &found->second : new_alignment(point);
  }
  // The second argument must be the same here and in new_base_line, or a stored line would not be
  // found again.
  const auto found = base_lines_.find(BaseLineKey(point.base, 0));
  return found != base_lines_.end() ? &found->second : new_base_line(point);
}

const std::string* GisOutput::new_alignment(const ComputedPoint& point) {
  const formats::AlignmentDefinition& definition = *point.route->definition;
  const std::string& name = definition.name;
  std::string label = label_apart(name.empty() ? "alignment" : name);
  const std::vector<formats::GisStep> path = formats::plan_path(definition.alignment, tolerance_);
  if (!writer_.base(name, label, point.line, formats::gis_stations(definition), path) ||
      !add_key_points(*point.route, label)) {
    return nullptr;
  }
  // Stored only once the writes have succeeded, and the label is moved last because they use it.
  // The pointer stays valid as the map grows.
  return &alignments_.emplace(point.route->index, std::move(label)).first->second;
}

// Each key point with its kind and station ("TS 1+234.50"), at the profile's height there.
bool GisOutput::add_key_points(const Route& route, const std::string& label) {
  const formats::AlignmentDefinition& definition = *route.definition;
  for (const KeyPoint& key : key_points(definition.alignment)) {
    const auto at = definition.alignment.position(key.distance, 0);
    const auto left = definition.alignment.position(key.distance, 1);
    if (!at || !left) continue;
    const double station = static_cast<double>(route.stationing->station_at(key.distance).station);
    const std::string text = std::string(key.kind) + ' ' +
                             station_text(format_fixed(station, decimals_).view(), station_format_);
    formats::GisKeyPoint point;
    point.x = static_cast<double>(at->x);
    point.y = static_cast<double>(at->y);
    // The profile is asked by start station plus distance, not by the labelled station: start 1000
    // and distance 234.5 ask at 1234.5.
    if (route.profile != nullptr) {
      const auto height =
          route.profile->height_near(definition.start_station + key.distance, tolerance_);
      if (height) point.z = static_cast<double>(*height);
    }
    // The step from offset 0 to offset 1: a direction, not a position.
    point.left_x = static_cast<double>(left->x - at->x);
    point.left_y = static_cast<double>(left->y - at->y);
    point.label = text;
    if (!writer_.key_point(point, label)) return false;
  }
  return true;
}

std::string GisOutput::label_apart(const std::string& label) {
  std::string apart = label;
  // With "A" and "A (2)" taken, another "A" becomes "A (3)".
  for (int n = 2; labels_.contains(apart); ++n) apart = label + " (" + std::to_string(n) + ")";
  labels_.insert(apart);
  return apart;
}

const std::string* GisOutput::new_base_line(const ComputedPoint& point) {
  const BaseLine& base = point.base;
  std::string label = label_apart("line " + std::to_string(point.line));
  const formats::GisStep path[] = {{base.xA, base.yA}, {base.xB, base.yB}};
  if (!writer_.base("", label, point.line, {}, path)) return nullptr;
  return &base_lines_.emplace(BaseLineKey(base, 0), std::move(label)).first->second;
}

}  // namespace offset_survey::batch
