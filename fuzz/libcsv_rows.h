// The model the field-book program's CSV splitter is fuzzed against: the same rows, split by
// libcsv in strict mode with LF as the only row end and CR as the only space, so that a CR
// LF row end leaves no CR behind and every other byte is the field's own. Rows, their lines,
// and the places of malformed quoting must come out the same from both.
#ifndef OFFSET_SURVEY_FUZZ_LIBCSV_ROWS_H
#define OFFSET_SURVEY_FUZZ_LIBCSV_ROWS_H

#include <csv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/csv/csv_rows.h"

namespace offset_survey::fuzz {

class LibcsvReader {
 public:
  explicit LibcsvReader(char delimiter);
  ~LibcsvReader();
  LibcsvReader(const LibcsvReader&) = delete;
  LibcsvReader& operator=(const LibcsvReader&) = delete;

  bool feed(std::string_view bytes, formats::RowSink& sink);
  bool finish(formats::RowSink& sink);

 private:
  static void on_field(void* data, std::size_t size, void* self);
  static void on_row_end(int terminator, void* self);
  void start_parser();
  void take_field(const char* data, std::size_t size);
  void end_row();
  bool report_malformed(formats::RowSink& sink, formats::CsvProblem problem);
  void save_cut_part();

  csv_parser parser_{};
  char delimiter_;
  formats::CsvRow row_;
  formats::RowSink* sink_ = nullptr;
  bool stopped_ = false;
  std::int64_t line_ = 1;           // the line the next byte is on
  std::size_t held_line_ends_ = 0;  // LF bytes in the current row's fields so far
  bool field_cut_ = false;          // the current field already overran its limit
  std::string cut_head_;            // the first bytes of that field
  bool row_started_ = false;
  bool skipping_line_ = false;  // after malformed quoting: up to the next LF
  bool started_ = false;        // a first byte has been fed
};

// A splitter's problem as the transcripts of both splitters write it.
inline std::string problem_name(formats::CsvProblem problem) {
  return problem == formats::CsvProblem::malformed_quoting ? "malformed quoting"
                                                           : "the input ends inside a quoted field";
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_LIBCSV_ROWS_H
