#include "formats/gis/gdal_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace offset_survey::formats::gis {

namespace {

struct Plan {
  double e = 0;
  double n = 0;
};

Plan end_of(const GisStep& step) { return {step.y, step.x}; }

// The radius of the circle through three points: a·b·c over four times the triangle's area.
double radius_through(Plan p, Plan q, Plan r) {
  const double a = std::hypot(q.e - p.e, q.n - p.n);
  const double b = std::hypot(r.e - q.e, r.n - q.n);
  const double c = std::hypot(r.e - p.e, r.n - p.n);
  const double twice_area = std::abs((q.e - p.e) * (r.n - p.n) - (q.n - p.n) * (r.e - p.e));
  return a * b * c / (2 * twice_area);
}

// The largest angle a chord of the circle may span and stray from it by no more than
// `tolerance`: its sagitta r·(1 - cos(θ/2)).
double chord_angle_degrees(double radius, double tolerance) {
  if (!(radius > tolerance)) return 45;
  const double angle = 2 * std::acos(1 - tolerance / radius) * 180 / std::numbers::pi;
  return std::clamp(angle, 1e-4, 45.0);
}

// The arc from `from` through the step's middle to its end, as chords, appended without its
// first point.
void add_chords(OGRLineString& line, Plan from, const GisStep& step, double tolerance) {
  const Plan mid{step.mid_y, step.mid_x};
  const Plan to = end_of(step);
  const double angle = chord_angle_degrees(radius_through(from, mid, to), tolerance);
  std::unique_ptr<OGRLineString> chords(OGRGeometryFactory::curveToLineString(
      from.e, from.n, 0, mid.e, mid.n, 0, to.e, to.n, 0, FALSE, angle, nullptr));
  for (int i = 1; i < chords->getNumPoints(); ++i) line.addPoint(chords->getX(i), chords->getY(i));
}

std::unique_ptr<OGRGeometry> chords_of(std::span<const GisStep> path, double tolerance) {
  auto line = std::make_unique<OGRLineString>();
  Plan at = end_of(path.front());
  line->addPoint(at.e, at.n);
  for (const GisStep& step : path.subspan(1)) {
    if (step.arc) {
      add_chords(*line, at, step, tolerance);
    } else {
      line->addPoint(step.y, step.x);
    }
    at = end_of(step);
  }
  return line;
}

// A run of straight steps or one arc, from `from`, as a piece of a compound curve.
OGRCurve* piece(Plan from, std::span<const GisStep> steps) {
  OGRSimpleCurve* curve =
      steps.front().arc ? static_cast<OGRSimpleCurve*>(new OGRCircularString) : new OGRLineString;
  curve->addPoint(from.e, from.n);
  for (const GisStep& step : steps) {
    if (step.arc) curve->addPoint(step.mid_y, step.mid_x);
    curve->addPoint(step.y, step.x);
  }
  return curve;
}

std::unique_ptr<OGRGeometry> compound_of(std::span<const GisStep> path) {
  auto compound = std::make_unique<OGRCompoundCurve>();
  Plan at = end_of(path.front());
  std::size_t i = 1;
  while (i < path.size()) {
    // An arc is a piece of its own; straight steps in a row make one line string.
    std::size_t end = i + 1;
    if (!path[i].arc) {
      while (end < path.size() && !path[end].arc) ++end;
    }
    compound->addCurveDirectly(piece(at, path.subspan(i, end - i)));
    at = end_of(path[end - 1]);
    i = end;
  }
  return compound;
}

}  // namespace

std::unique_ptr<OGRGeometry> path_geometry(std::span<const GisStep> path, bool curves,
                                           double tolerance) {
  const bool any_arc =
      std::any_of(path.begin(), path.end(), [](const GisStep& s) { return s.arc; });
  if (curves && any_arc && path.size() > 1) return compound_of(path);
  return chords_of(path, tolerance);
}

}  // namespace offset_survey::formats::gis
