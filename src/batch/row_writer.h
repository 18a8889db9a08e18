// Where the pass's rows go: CSV bytes, or a GIS file's table. The program chooses one for the
// run; the pass gives it the header's layout once, then each computed row.
#ifndef OFFSET_SURVEY_BATCH_ROW_WRITER_H
#define OFFSET_SURVEY_BATCH_ROW_WRITER_H

#include "batch/computed_columns.h"
#include "batch/header_layout.h"
#include "batch/options.h"
#include "formats/csv/csv_rows.h"
#include "io/buffered_writer.h"

namespace offset_survey::batch {

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // False from either where the output failed, which ends the pass: the writer keeps why,
  // for the program to say. The layout outlives the rows.
  virtual bool header(const HeaderLayout& layout) = 0;
  virtual bool row(const formats::CsvRow& row, const RowResult& result) = 0;
};

// The rows as CSV: the book's own fields as they came (quoted where they must be), then the
// computed ones. A failed write is the buffered writer's to tell, at its flush.
class CsvRowWriter final : public RowWriter {
 public:
  CsvRowWriter(io::BufferedWriter& out, const Options& options)
      : out_(out), delimiter_(options.delimiter), rules_(TextRules::of(options)) {}

  bool header(const HeaderLayout& layout) override;
  bool row(const formats::CsvRow& row, const RowResult& result) override;

 private:
  io::BufferedWriter& out_;
  char delimiter_;
  TextRules rules_;
  const HeaderLayout* layout_ = nullptr;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_ROW_WRITER_H
