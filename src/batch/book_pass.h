// The pass over a field book: the header names the columns, then each row is read, computed
// and written as it arrives. A bad row is reported as "FILE:LINE: COLUMN: what: 'field'";
// by default the pass stops there, with --keep-going it skips the row and goes on.
//   CsvRowWriter rows(out, options);                 // --base=1000,2000,1300,2400,500
//   BookPass pass(options, messages, rows);
//   formats::CsvReader reader(',');
//   reader.feed("chainage,offset,side\n100,20,left\n", pass);
//   reader.finish(pass);  // out: "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n"
//   pass.end() -> PassEnd::complete
#ifndef OFFSET_SURVEY_BATCH_BOOK_PASS_H
#define OFFSET_SURVEY_BATCH_BOOK_PASS_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "batch/alignment_lookup.h"
#include "batch/computed_point.h"
#include "batch/header_layout.h"
#include "batch/messages.h"
#include "batch/options.h"
#include "batch/row_computer.h"
#include "batch/row_fields.h"
#include "batch/row_writer.h"
#include "formats/csv/csv_rows.h"

namespace offset_survey::batch {

class PointObserver {
 public:
  virtual void point(const ComputedPoint& point) = 0;
  // A row that was reported and so has no point: its line, its point column's field (empty
  // where it has none or could not be split), and what was said of it.
  virtual void refused(std::int64_t /*line*/, std::string_view /*id*/, std::string_view /*why*/) {}

 protected:
  ~PointObserver() = default;
};

enum class PassEnd {
  complete,     // every row computed
  rows_failed,  // some row was reported (status 1)
  fatal,        // the book cannot be read as asked: a missing column, no header (status 2)
};

class BookPass final : public formats::RowSink {
 public:
  // `alignments`: the alignment file's, under --alignment; else the rows are computed on
  // base lines. `observer`: told of every computed point.
  BookPass(const Options& options, Messages& messages, RowWriter& writer,
           const AlignmentLookup* alignments = nullptr, PointObserver* observer = nullptr)
      : options_(options),
        messages_(messages),
        writer_(writer),
        alignments_(alignments),
        observer_(observer) {}

  bool row(const formats::CsvRow& row) override;
  bool malformed(std::int64_t line, formats::CsvProblem problem) override;

  // After the last row: no header at all is fatal.
  PassEnd end();

 private:
  bool header(const formats::CsvRow& row);
  bool compute_row(const formats::CsvRow& row);
  bool fail_row();
  void tell_refused(std::int64_t line, std::string_view id);
  bool fail_book(std::int64_t line, std::string_view text);

  const Options& options_;
  Messages& messages_;
  RowWriter& writer_;
  const AlignmentLookup* alignments_;
  PointObserver* observer_;
  // Known once the header is read.
  std::optional<HeaderLayout> layout_;
  std::optional<RowFields> fields_;
  std::unique_ptr<RowComputer> computer_;
  bool fatal_ = false;
  bool failed_ = false;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BOOK_PASS_H
