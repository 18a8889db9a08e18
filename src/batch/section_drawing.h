// The longitudinal section of --profile-sketch: the alignment it is drawn along, chosen and
// its file made before the book is read, and the computed points drawn into it.
//
// A section shows one alignment: the one --alignment-name names, or the file's only one.
// Points of a book along another (named in its `alignment` column) are counted, not drawn.
#ifndef OFFSET_SURVEY_BATCH_SECTION_DRAWING_H
#define OFFSET_SURVEY_BATCH_SECTION_DRAWING_H

#include <optional>
#include <string>

#include "batch/alignment_lookup.h"
#include "batch/book_pass.h"
#include "batch/messages.h"
#include "batch/options.h"
#include "io/file_replacement.h"
#include "sketch/profile_section.h"

namespace offset_survey::batch {

// Each computed point into the section, then to `next` (where not null); once, when the
// section is full, a word that it is.
class SectionDrawing final : public PointObserver {
 public:
  SectionDrawing(std::string title, const Route& route, const AlignmentLookup& alignments,
                 Messages& messages, PointObserver* next);
  void point(const ComputedPoint& point) override;
  const sketch::ProfileSection& section() const { return section_; }

 private:
  sketch::ProfileSection section_;
  std::size_t route_;  // the alignment's index in its file
  Messages& messages_;
  PointObserver* next_;
};

// The section of a run, where --profile-sketch asks for one: its file made before the book
// is read, the drawing told of the points, and the file written at the end.
class SectionOutput {
 public:
  explicit SectionOutput(const Options& options) : options_(options) {}

  // The route the section is drawn along, and its file, created: a status (2, its message
  // said) where there is no section to draw (base lines, several alignments and none named,
  // an alignment without a design profile) or its file must not be replaced (the book,
  // `book_fd`, or the alignment file, `alignment_fd`, or -1). Nothing without the option.
  std::optional<int> open(const AlignmentLookup* alignments, int book_fd, int alignment_fd);
  // What the pass tells of its points: the section's drawing, which tells `next` in turn,
  // or `next` itself where there is no section.
  PointObserver* observer(std::string title, const AlignmentLookup* alignments, Messages& messages,
                          PointObserver* next);
  // The section written and put in place of any old one; a status where it cannot be.
  std::optional<int> commit();

 private:
  int cannot_write() const;

  const Options& options_;
  std::optional<io::FileReplacement> file_;
  Route route_;
  std::optional<SectionDrawing> drawing_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_SECTION_DRAWING_H
