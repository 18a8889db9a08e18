// Where a run's results go: CSV to standard output, CSV into a file, a DXF drawing by the
// program's own writer (formats/dxf/dxf_writer.h), or another GIS file's layers through the
// GDAL module. A file is made before the book is read, so that one that
// cannot be written stops the run before its work, and takes the place of an older one only
// when the run is done: a run that cannot be made leaves the old file as it was, one whose
// rows failed keeps the rows computed before (or, with --keep-going, around) them.
#ifndef OFFSET_SURVEY_BATCH_RESULT_OUTPUT_H
#define OFFSET_SURVEY_BATCH_RESULT_OUTPUT_H

#include <memory>
#include <optional>
#include <string>

#include "batch/gis_output.h"
#include "batch/options.h"
#include "batch/run_plan.h"
#include "batch/table_rows.h"
#include "formats/gis/gis_writer.h"
#include "io/buffered_writer.h"
#include "io/file_replacement.h"

namespace offset_survey::batch {

// Why a run must not write `path`: it is the book (`book_fd`) or the alignment file
// (`alignment_fd`, or -1), or not a regular file; null where it may.
const char* replacement_refusal(const std::string& path, int book_fd, int alignment_fd);

class ResultOutput {
 public:
  // The output of `options` as `plan` has it, not yet open.
  ResultOutput(const Options& options, const RunPlan& plan) : options_(options), plan_(plan) {}

  // Makes the file, refusing to write over the book (`book_fd`) or the alignment file
  // (`alignment_fd`, or -1); `tolerance`: 1 mm in the book's unit. A status where the run
  // cannot be made.
  std::optional<int> open(int book_fd, int alignment_fd, double tolerance);
  // The CSV's bytes; for a GIS file, standard output, which then stays empty.
  io::BufferedWriter& csv() { return csv_file_ ? csv_file_->out() : standard_output_; }
  // The GIS file's layers; null for CSV.
  ResultTable* table() { return gis_ ? &*gis_ : nullptr; }

  // What went wrong with the table, for a pass that ended fatally: a status where it was the
  // table, nothing where the pass's own message has been given.
  std::optional<int> table_failure() const;
  // The file into its place, after a pass that was not fatal. A status where it fails.
  std::optional<int> commit(int book_fd, int alignment_fd);
  // The status of a run whose CSV could not be written, said on standard error (a reader of
  // standard output that went away is no news to anyone).
  int csv_failure();

 private:
  std::optional<int> open_gis(double tolerance);
  std::optional<int> open_dxf(double tolerance);
  std::optional<int> commit_dxf();
  std::optional<int> refused(const std::string& path, int book_fd, int alignment_fd) const;
  std::optional<int> cannot_write(int error) const;
  std::optional<int> gis_failed(const std::string& why) const;
  void pass_on_warnings() const;

  const Options& options_;
  const RunPlan& plan_;
  io::BufferedWriter standard_output_{1};
  std::optional<io::FileReplacement> csv_file_;
  std::optional<io::FileSetReplacement> gis_files_;
  std::optional<io::FileReplacement> dxf_file_;
  std::unique_ptr<formats::GisWriter> writer_;
  std::optional<GisOutput> gis_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_RESULT_OUTPUT_H
