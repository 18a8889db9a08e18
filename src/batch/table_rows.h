// The rows into a table of fields instead of CSV (a GIS file's layer): the same columns and
// the same texts, a number also as the value of its digits, so that a field and the CSV's
// column read the same. The book's own numeric columns are numbers too: real fields, empty
// (null) where a row has no number in them.
#ifndef OFFSET_SURVEY_BATCH_TABLE_ROWS_H
#define OFFSET_SURVEY_BATCH_TABLE_ROWS_H

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "batch/computed_point.h"
#include "batch/row_writer.h"
#include "formats/gis/gis_writer.h"

namespace offset_survey::batch {

// The rows as fields: the columns' names and kinds once, then each computed row's fields, as
// the CSV would show them, with its point. False from either stops the pass: the table keeps
// why, for the program to say.
class ResultTable {
 public:
  // `heights`: the points have heights (some may have none).
  virtual bool columns(std::span<const formats::GisField> columns, bool heights) = 0;
  virtual bool row(std::span<const formats::GisValue> values, const ComputedPoint& point) = 0;

 protected:
  ~ResultTable() = default;
};

class TableRowWriter final : public RowWriter {
 public:
  TableRowWriter(ResultTable& table, const Options& options)
      : table_(table), rules_(TextRules::of(options)), inverse_(options.inverse) {}

  bool header(const HeaderLayout& layout) override;
  bool row(const formats::CsvRow& row, const RowResult& result) override;

 private:
  ResultTable& table_;
  TextRules rules_;
  bool inverse_;
  const HeaderLayout* layout_ = nullptr;
  // A row's fields, kept from row to row.
  std::vector<std::string> texts_;
  std::vector<formats::GisValue> values_;
  std::vector<bool> numeric_input_;  // which of the book's own columns are real fields
  bool heights_ = false;             // the points have heights

  std::optional<double> height_of(const formats::CsvRow& row, const RowResult& result) const;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_TABLE_ROWS_H
