// The pass over a field book: the header names the columns, then each row is read, computed
// and written as it arrives. A bad row is reported as "FILE:LINE: COLUMN: what: 'field'";
// by default the pass stops there, with --keep-going it skips the row and goes on.
//   BookPass pass(options, out, messages);          // --base=1000,2000,1300,2400,500
//   formats::CsvReader reader(',');
//   reader.feed("chainage,offset,side\n100,20,left\n", pass);
//   reader.finish(pass);  // out: "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n"
//   pass.end() -> PassEnd::complete
#ifndef OFFSET_SURVEY_BATCH_BOOK_PASS_H
#define OFFSET_SURVEY_BATCH_BOOK_PASS_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/alignment_lookup.h"
#include "batch/base_lookup.h"
#include "batch/header_layout.h"
#include "batch/messages.h"
#include "batch/options.h"
#include "batch/reasons.h"
#include "formats/csv/csv_rows.h"
#include "formats/gis/gis_writer.h"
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
  // Along an alignment: its place in the alignment file, and the point's foot on it.
  const Route* route = nullptr;
  double foot_x = 0;
  double foot_y = 0;
};

class PointObserver {
 public:
  virtual void point(const ComputedPoint& point) = 0;

 protected:
  ~PointObserver() = default;
};

// The rows as fields, for an output that is not CSV (a GIS file): the columns' names and
// kinds once, then each computed row's fields, as the CSV would show them, with its point.
// False from either stops the pass: the table keeps why, for the program to say.
class ResultTable {
 public:
  virtual bool columns(std::span<const formats::GisField> columns) = 0;
  virtual bool row(std::span<const formats::GisValue> values, const ComputedPoint& point) = 0;

 protected:
  ~ResultTable() = default;
};

enum class PassEnd {
  complete,     // every row computed
  rows_failed,  // some row was reported (status 1)
  fatal,        // the book cannot be read as asked: a missing column, no header (status 2)
};

class BookPass final : public formats::RowSink {
 public:
  // `alignments`: the alignment file's, under --alignment; else the rows are computed on
  // base lines. `table`: where the rows go instead of CSV into `out`.
  BookPass(const Options& options, io::BufferedWriter& out, Messages& messages,
           PointObserver* observer = nullptr, const AlignmentLookup* alignments = nullptr,
           ResultTable* table = nullptr);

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
    int region = 1;
    Route route;       // along an alignment
    Ext distance = 0;  // along it, to the point's foot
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
  bool emit(const formats::CsvRow& row, const BaseLine& base, const RowResult& result);
  ComputedPoint computed_point(const formats::CsvRow& row, const BaseLine& base,
                               const RowResult& result) const;
  // Into the table instead of CSV (table_rows.cpp).
  bool table_columns();
  bool table_row(const formats::CsvRow& row, const RowResult& result, const ComputedPoint& point);
  // Along an alignment (along_alignment.cpp).
  bool compute_along(const formats::CsvRow& row);
  std::size_t& hint_for(const Route& route);
  bool forward_along(const formats::CsvRow& row, RowResult& result);
  bool inverse_along(const formats::CsvRow& row, RowResult& result);
  bool read_region(const formats::CsvRow& row, std::optional<int>& region);
  std::string station_fault(const StationFault& fault, const Stationing& stations, Ext station,
                            std::optional<int> region) const;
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
  const AlignmentLookup* alignments_;
  ResultTable* table_;
  // A row's fields for the table, kept from row to row.
  std::vector<std::string> texts_;
  std::vector<formats::GisValue> values_;
  std::vector<bool> numeric_input_;  // which of the book's own columns are real fields
  Ext scale_;                        // grid over ground: the scale factor, 1 where none is given
  // For each alignment, the part the last inverse point was found on: rows in order along
  // it start their search there.
  std::vector<std::size_t> hints_;
  BaseLineLookup base_lines_;
  std::optional<HeaderLayout> layout_;
  bool fatal_ = false;
  bool failed_ = false;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BOOK_PASS_H
