// What the pass asks of a row: its computed values, from a base line or along an alignment.
#ifndef OFFSET_SURVEY_BATCH_ROW_COMPUTER_H
#define OFFSET_SURVEY_BATCH_ROW_COMPUTER_H

#include "batch/computed_columns.h"
#include "formats/csv/csv_rows.h"

namespace offset_survey::batch {

class RowComputer {
 public:
  virtual ~RowComputer() = default;
  // The row's result, or false where a fault in it has been said.
  virtual bool compute(const formats::CsvRow& row, RowResult& result) = 0;
  // Says what is to be said of the rows as a whole, once they are done; false where that
  // fails the run as a row's fault does (a staked point outside its tolerance).
  virtual bool end() { return true; }
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_ROW_COMPUTER_H
