#include "batch/gis_output.h"

#include <vector>

#include "formats/gis/gis_stations.h"
#include "formats/gis/plan_path.h"

namespace offset_survey::batch {

namespace {

// The foot of the point's perpendicular on AB: A + t·(B - A), t the point's projection.
void foot_on(const BaseLine& base, double x, double y, double& fx, double& fy) {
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
  const auto found = base_lines_.find(BaseLineKey(point.base, 0));
  return found != base_lines_.end() ? &found->second : new_base_line(point);
}

const std::string* GisOutput::new_alignment(const ComputedPoint& point) {
  const formats::AlignmentDefinition& definition = *point.route->definition;
  const std::string& name = definition.name;
  std::string label = name.empty() ? "alignment" : name;
  const std::vector<formats::GisStep> path = formats::plan_path(definition.alignment, tolerance_);
  if (!writer_.base(name, label, point.line, formats::gis_stations(definition), path)) {
    return nullptr;
  }
  return &alignments_.emplace(point.route->index, std::move(label)).first->second;
}

const std::string* GisOutput::new_base_line(const ComputedPoint& point) {
  const BaseLine& base = point.base;
  std::string label = "line " + std::to_string(point.line);
  const formats::GisStep path[] = {{base.xA, base.yA}, {base.xB, base.yB}};
  if (!writer_.base("", label, point.line, {}, path)) return nullptr;
  return &base_lines_.emplace(BaseLineKey(base, 0), std::move(label)).first->second;
}

}  // namespace offset_survey::batch
