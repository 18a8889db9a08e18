// The pass over a field book: the header names the columns, then each row is read, computed
// and written as it arrives. A bad row is reported as "FILE:LINE: COLUMN: what: 'field'";
// by default the pass stops there, with --keep-going it skips the row and goes on.
#ifndef OFFSET_SURVEY_BATCH_BOOK_PASS_H
#define OFFSET_SURVEY_BATCH_BOOK_PASS_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "batch/base_lookup.h"
#include "batch/header_layout.h"
#include "batch/messages.h"
#include "batch/options.h"
#include "batch/reasons.h"
#include "formats/csv_rows.h"
#include "geometry/inverse_point.h"
#include "geometry/offset_point.h"
#include "io/buffered_writer.h"
#include "numbers/result_format.h"

namespace offset_survey::batch {

// A point as it was computed, for a drawing of the book.
struct ComputedPoint {
  std::string_view id;    // the point column, empty without one
  std::int64_t line = 0;  // where its row starts
  BaseLine base;          // with the measured length the row used
  double x = 0;           // northing
  double y = 0;           // easting
};

class PointObserver {
 public:
  virtual void point(const ComputedPoint& point) = 0;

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
  BookPass(const Options& options, io::BufferedWriter& out, Messages& messages,
           PointObserver* observer = nullptr);

  bool row(const formats::CsvRow& row) override;
  bool malformed(std::int64_t line, formats::CsvProblem problem) override;

  // After the last row: no header at all is fatal.
  PassEnd end();

 private:
  // A row's computed values: x and y, and the chainage, offset and side.
  struct RowResult {
    double x = 0;
    double y = 0;
    InversePoint station;
  };
  bool header(const formats::CsvRow& row);
  void write_header();
  bool compute_row(const formats::CsvRow& row);
  bool fields_fit(const formats::CsvRow& row);
  bool read_base_line(const formats::CsvRow& row, BaseLine& base, bool& measured);
  bool read_length(const formats::CsvRow& row, bool own_coordinates, BaseLine& base,
                   bool& measured);
  bool compute_inverse(const formats::CsvRow& row, const BaseLine& base, RowResult& result);
  bool compute_forward(const formats::CsvRow& row, const PreparedBaseLine& prepared,
                       RowResult& result);
  bool read_side_of(const formats::CsvRow& row, InversePoint& station);
  void write_row(const formats::CsvRow& row, const RowResult& result);
  ResultText number_text(double value) const;
  void put_number(double value);
  void put_chainage(double value);
  double written_offset(const InversePoint& station) const;
  bool read_field(const formats::CsvRow& row, std::size_t index, double& value);
  bool read_chainage(const formats::CsvRow& row, double& value);
  bool report(const formats::CsvRow& row, std::string_view subject, std::string_view what);
  bool report(const formats::CsvRow& row, std::string_view subject, Reason reason);
  bool report_field(const formats::CsvRow& row, std::size_t index, Reason reason);
  bool fail_row();
  bool fail_book(std::int64_t line, std::string_view text);

  const Options& options_;
  io::BufferedWriter& out_;
  Messages& messages_;
  PointObserver* observer_;
  BaseLineLookup base_lines_;
  std::optional<HeaderLayout> layout_;
  bool fatal_ = false;
  bool failed_ = false;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BOOK_PASS_H
