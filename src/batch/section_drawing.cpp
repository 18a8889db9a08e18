/*
 * Draws a run's computed points into a longitudinal section along one alignment and writes it to
 * its own file. Opening settles the route and creates the file, the observer then feeds points to
 * the drawing as they are computed, and the commit writes the drawing out. The calls must come in
 * that order, since each relies on what the one before left: an unset file means no section was
 * asked for, and an unset drawing means there is nothing to write.
 */
#include "batch/section_drawing.h"

#include <cstring>
#include <variant>

#include "batch/result_output.h"

namespace offset_survey::batch {

namespace {

constexpr std::string_view kOption = "--profile-sketch: ";

// The route whose section is drawn, or a status with its message said.
std::optional<int> route_of(const Options& options, const AlignmentLookup* alignments,
                            Route& route) {
  if (alignments == nullptr) {
    return cannot_run(std::string(kOption) +
                      "base lines have no design profile; give --alignment with a profile");
  }
  if (alignments->file().alignments.size() > 1 && !options.alignment_name) {
    return cannot_run(std::string(kOption) +
                      "the alignment file holds several alignments; give --alignment-name to "
                      "say whose section to draw");
  }
  if (const auto refusal = alignments->refusal(false)) return cannot_run(*refusal);
  // std::get throws if the lookup gives anything but a Route, so this stays after the refusal
  // check.
  route = std::get<Route>(alignments->route(""));
  if (route.profile == nullptr) {
    const std::string& name = route.definition->name;
    return cannot_run(
        std::string(kOption) +
        (name.empty() ? std::string("the alignment") : "alignment '" + escaped(name) + "'") +
        " has no design profile; give one with --profile");
  }
  return std::nullopt;
}

}  // namespace

// The route's profile is dereferenced here, so it must not be null; route_of has turned away
// routes without one.
SectionDrawing::SectionDrawing(std::string title, const Route& route,
                               const AlignmentLookup& alignments, Messages& messages,
                               PointObserver* next)
    : section_(std::move(title), *route.definition, *route.stationing, *route.profile),
      route_(route.index),
      messages_(messages),
      next_(next) {
  section_.set_unit(formats::unit_symbol(alignments.unit()));
}

void SectionDrawing::point(const ComputedPoint& point) {
  // The next observer hears of each point first, including those the section only counts as
  // elsewhere.
  if (next_ != nullptr) next_->point(point);
  if (point.route == nullptr || point.result == nullptr || point.route->index != route_) {
    section_.add_elsewhere();
    return;
  }
  const RowResult& result = *point.result;
  // Noted before the point is added, so the message comes only with the point that takes the
  // dropped count from 0 to 1, not with later ones.
  const bool full = section_.dropped() > 0;
  const auto station =
      static_cast<double>(point.route->definition->start_station + result.distance);
  std::optional<double> measured;
  // A height of 102.50 with a dz of -0.03 gives a measured height of 102.47; if either is absent,
  // so is the measured one.
  if (result.height && result.dz) measured = *result.height + *result.dz;
  section_.add({point.id, point.line, station, result.height, measured});
  if (!full && section_.dropped() > 0) {
    const std::string most = std::to_string(sketch::kSectionPoints);
    messages_.program("--profile-sketch: more than " + most +
                      " points; the section shows the first " + most);
  }
}

std::optional<int> SectionOutput::open(const AlignmentLookup* alignments, int book_fd,
                                       int alignment_fd) {
  const std::string& path = options_.profile_sketch;
  if (path.empty()) return std::nullopt;
  if (const auto status = route_of(options_, alignments, route_)) return status;
  // Asked before the file is made, so a refused path is left as it was.
  if (const char* refused = replacement_refusal(path, book_fd, alignment_fd)) {
    return cannot_run(std::string(kOption) + "will not write over '" + escaped(path) +
                      "': " + refused);
  }
  file_.emplace(path);
  if (file_->error() != 0) return cannot_write();
  return std::nullopt;
}

PointObserver* SectionOutput::observer(std::string title, const AlignmentLookup* alignments,
                                       Messages& messages, PointObserver* next) {
  if (!file_) return next;
  // The drawing lives inside this object, so the pointer returned holds only while this object
  // stays in place and no second call replaces the drawing.
  drawing_.emplace(std::move(title), route_, *alignments, messages, next);
  return &*drawing_;
}

std::optional<int> SectionOutput::commit() {
  if (!drawing_) return std::nullopt;
  drawing_->section().write(file_->out());
  if (!file_->commit()) return cannot_write();
  return std::nullopt;
}

// Reads the error from the file, so it may be called only once that has been made.
int SectionOutput::cannot_write() const {
  return cannot_run("cannot write '" + escaped(options_.profile_sketch) +
                    "': " + std::strerror(file_->error()));
}

}  // namespace offset_survey::batch
