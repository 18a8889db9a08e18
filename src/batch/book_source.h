// Where the book comes from: CSV from a file or standard input, or a layer of a GIS file
// read through the GDAL module as the same CSV (formats/gis/gis_writer.h's GisSource): its
// fields the columns, and for --inverse a point layer's geometry the x and y.
#ifndef OFFSET_SURVEY_BATCH_BOOK_SOURCE_H
#define OFFSET_SURVEY_BATCH_BOOK_SOURCE_H

#include <memory>
#include <optional>
#include <string_view>

#include "batch/options.h"
#include "batch/run_plan.h"
#include "formats/gis/gis_writer.h"
#include "io/file_input.h"

namespace offset_survey::batch {

class BookSource {
 public:
  // Opens the book of `options`; a status, with its message said, where it cannot be.
  BookSource(const Options& options, const RunPlan& plan)
      : options_(options), gis_(plan.book == BookKind::gis), file_(options.input) {}
  std::optional<int> open();

  // The next piece of CSV; empty at the end or after a failure.
  std::string_view read() { return layer_ ? layer_->read() : file_.read(); }
  bool failed() const { return (layer_ && !layer_->error().empty()) || file_.error() != 0; }
  // After the last piece: a status, with its message said, where the reading failed.
  std::optional<int> failure() const;
  // The book's file, to be told from the files the run writes.
  int fd() const { return file_.fd(); }

 private:
  const Options& options_;
  bool gis_;
  io::FileInput file_;
  std::unique_ptr<formats::GisReader> layer_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BOOK_SOURCE_H
