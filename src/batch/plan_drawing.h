// The computed points of a run into the sketch (--sketch): each as it is computed, with an
// alignment drawn when the first point along it comes, and once, when the sketch is full, a
// word that it is.
#ifndef OFFSET_SURVEY_BATCH_PLAN_DRAWING_H
#define OFFSET_SURVEY_BATCH_PLAN_DRAWING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "batch/alignment_lookup.h"
#include "batch/book_pass.h"
#include "batch/computed_point.h"
#include "batch/messages.h"
#include "sketch/sketch.h"

namespace offset_survey::batch {

class PlanDrawing final : public PointObserver {
 public:
  // `title` as the sketch shows it; `alignments`: the run's, or null on base lines.
  PlanDrawing(std::string title, Messages& messages, const AlignmentLookup* alignments);

  void point(const ComputedPoint& point) override;
  void refused(std::int64_t line, std::string_view id, std::string_view why) override;
  const sketch::Sketch& sketch() const { return sketch_; }

 private:
  std::uint32_t drawn_alignment(const Route& route);

  sketch::Sketch sketch_;
  Messages& messages_;
  std::unordered_map<std::size_t, std::uint32_t> drawn_;  // the file's index to the sketch's
};

// The sketch's title: the book's file name without its folders; "standard input" for "-".
std::string sketch_title(const std::string& input);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_PLAN_DRAWING_H
