// The field-book splitter against libcsv, its model: for any bytes, fed in pieces of any
// size, both must give the same rows with the same fields, the same lines, and malformed
// quoting at the same lines. The first input byte picks the delimiter, the second the
// piece size the splitter is fed in; the model takes the rest in one piece.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "formats/csv/csv_rows.h"
#include "libcsv_rows.h"

namespace offset_survey::fuzz::csv_rows_target {

// Every event of a reading, written out as one text so that two readings compare at once.
class Transcript final : public formats::RowSink {
 public:
  bool row(const formats::CsvRow& row) override {
    text += "row " + std::to_string(row.line()) + ":";
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += row.cut(i) ? " cut[" : " [";
      text += row[i];
      text += "]";
    }
    text += "\n";
    return true;
  }
  bool malformed(std::int64_t line, formats::CsvProblem problem) override {
    text += "malformed " + std::to_string(line) + ": " + problem_name(problem) + "\n";
    return true;
  }
  std::string text;
};

void one_input(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  static constexpr char kDelimiters[] = {',', ';', '\t'};
  const char delimiter = kDelimiters[data[0] % 3];
  const std::size_t piece = 1 + data[1] % 64;
  const std::string_view book(reinterpret_cast<const char*>(data) + 2, size - 2);

  Transcript split;
  formats::CsvReader reader(delimiter);
  for (std::size_t at = 0; at < book.size(); at += piece)
    reader.feed(book.substr(at, piece), split);
  reader.finish(split);

  Transcript model;
  LibcsvReader libcsv(delimiter);
  libcsv.feed(book, model);
  libcsv.finish(model);

  if (split.text != model.text) {
    fail(("the splitter and libcsv differ\n-- splitter:\n" + split.text + "-- libcsv:\n" +
          model.text)
             .c_str(),
         book);
  }
}

}  // namespace offset_survey::fuzz::csv_rows_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::csv_rows_target::one_input(data, size);
  return 0;
}
#endif
