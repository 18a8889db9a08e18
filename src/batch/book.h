// The pass over a field book: the header names the columns, then each row is read, computed
// and written as it arrives. A bad row is reported as "FILE:LINE: COLUMN: what: 'field'";
// by default the pass stops there, with --keep-going it skips the row and goes on.
#ifndef OFFSET_SURVEY_BATCH_BOOK_H
#define OFFSET_SURVEY_BATCH_BOOK_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/byte_streams.h"
#include "batch/csv_rows.h"
#include "batch/options.h"
#include "geometry/inverse_point.h"
#include "geometry/offset_point.h"

namespace offset_survey::batch {

// Text from the book or the command line as a message shows it: control bytes written
// \xhh, a backslash or a quote with a backslash before it, so that no byte can act on the
// terminal or start a line of its own. "a'b\n" -> "a\'b\x0a"
std::string escaped(std::string_view text);

// Standard error: the messages of a run, each after the results written so far.
class Messages {
 public:
  Messages(std::string input_name, ResultOutput& results)
      : input_name_(std::move(input_name)), results_(results) {}
  // Collects the messages, each with its line end, into `text` instead: for tests.
  Messages(std::string input_name, ResultOutput& results, std::string& text)
      : input_name_(std::move(input_name)), results_(results), collected_(&text) {}
  // "FILE:LINE: text"
  void at_line(std::int64_t line, std::string_view text);
  // "offset-survey-batch: text"
  void program(std::string_view text);
  const std::string& input_name() const { return input_name_; }

 private:
  void write(std::string_view text);
  std::string input_name_;
  ResultOutput& results_;
  std::string* collected_ = nullptr;
};

struct BaseLineKey;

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

class BookPass final : public RowSink {
 public:
  BookPass(const Options& options, ResultOutput& out, Messages& messages,
           PointObserver* observer = nullptr);
  ~BookPass();
  BookPass(const BookPass&) = delete;
  BookPass& operator=(const BookPass&) = delete;

  bool row(const CsvRow& row) override;
  bool malformed(std::int64_t line, std::string_view what) override;

  // After the last row: no header at all is fatal.
  PassEnd end();

 private:
  struct Layout;
  bool header(const CsvRow& row);
  bool data_row(const CsvRow& row);
  // A row's computed values: x and y, and the chainage, offset and side.
  struct RowResult {
    double x = 0;
    double y = 0;
    InversePoint station;
  };
  bool compute_row(const CsvRow& row);
  bool fields_fit(const CsvRow& row);
  bool compute_inverse(const CsvRow& row, const BaseLine& base, RowResult& result);
  bool compute_forward(const CsvRow& row, RowResult& result);
  void write_row(const CsvRow& row, const RowResult& result);
  bool read_base_line(const CsvRow& row, BaseLine& base);
  void check_length(const CsvRow& row, const BaseLine& base, double from_coordinates,
                    const BaseLineKey& key);
  bool read_field(const CsvRow& row, std::size_t index, double& value);
  void report(const CsvRow& row, std::string_view subject, std::string_view what);
  void report_field(const CsvRow& row, std::size_t index, std::string_view what);
  void put_number(double value);
  bool fail_row();

  const Options& options_;
  ResultOutput& out_;
  Messages& messages_;
  PointObserver* observer_;
  std::unique_ptr<Layout> layout_;
  bool fatal_ = false;
  bool failed_ = false;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BOOK_H
