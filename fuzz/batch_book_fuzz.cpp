// The pass over a field book, on any bytes: it must not crash, and with --keep-going every
// data row is either written or reported, never both and never neither; the output holds
// exactly the rows written; the pass ends complete exactly when nothing was reported. The
// first input byte picks the options (inverse or forward, a --base or none, the delimiter,
// the digits); the rest is the book.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "batch/book_pass.h"
#include "batch/options.h"
#include "check.h"
#include "formats/csv/csv_rows.h"
#include "geometry/fp_env.h"

namespace offset_survey::fuzz::batch_book_target {

// The lines where the book's data rows start, as the splitter sees them: every row after
// the header but the blank ones (which come before the header too), and every malformed one.
class DataRows final : public formats::RowSink {
 public:
  bool row(const formats::CsvRow& row) override {
    if (row.blank()) return true;
    if (!seen_header_) {
      seen_header_ = true;
      return true;
    }
    lines.push_back(row.line());
    return true;
  }
  bool malformed(std::int64_t line, formats::CsvProblem) override {
    if (!seen_header_) {
      header_malformed = true;
      seen_header_ = true;
      return false;
    }
    lines.push_back(line);
    return true;
  }
  std::vector<std::int64_t> lines;
  bool header_malformed = false;

 private:
  bool seen_header_ = false;
};

class Written final : public batch::PointObserver {
 public:
  void point(const batch::ComputedPoint& point) override { lines.push_back(point.line); }
  std::vector<std::int64_t> lines;
};

class CountRows final : public formats::RowSink {
 public:
  bool row(const formats::CsvRow&) override { return ++rows, true; }
  bool malformed(std::int64_t, formats::CsvProblem) override { return ++malformed_rows, true; }
  std::size_t rows = 0;
  std::size_t malformed_rows = 0;
};

void one_input(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return;
  fp::set_run_environment();
  const std::uint8_t choice = data[0];
  const std::string_view book(reinterpret_cast<const char*>(data) + 1, size - 1);

  batch::Options options;
  options.keep_going = true;
  options.inverse = (choice & 1) != 0;
  if ((choice & 2) != 0) options.base = batch::BaseOption{0, 0, 3, 4, (choice & 4) ? 5.0 : 4.9};
  static constexpr char kDelimiters[] = {',', ';', '\t', ','};
  options.delimiter = kDelimiters[(choice >> 3) & 3];
  options.shortest = (choice & 32) != 0;
  if ((choice & 64) != 0) options.decimals = 15;

  std::string out;
  std::string messages_text;
  io::BufferedWriter results(out);
  batch::Messages messages("book", results, messages_text);
  Written written;
  batch::CsvRowWriter writer(results, options);
  batch::BookPass pass(options, messages, writer, nullptr, &written);
  formats::CsvReader reader(options.delimiter);
  reader.feed(book, pass);
  reader.finish(pass);
  const batch::PassEnd end = pass.end();
  results.flush();

  DataRows rows;
  formats::CsvReader splitter(options.delimiter);
  splitter.feed(book, rows);
  splitter.finish(rows);

  // Reported rows: "book:LINE: ..." lines that are not warnings; a fatal end has no rows.
  // Every message is one line: text from the book is escaped in them.
  std::vector<std::int64_t> reported;
  std::string_view rest = messages_text;
  while (!rest.empty()) {
    const std::string_view message = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), message.size() + 1));
    check(message.substr(0, 5) == "book:", "a message names the book and a line", messages_text);
    std::int64_t line = 0;
    const char* const digits = message.data() + 5;
    const auto [after_digits, error] =
        std::from_chars(digits, message.data() + message.size(), line);
    check(error == std::errc{} && after_digits != digits && *after_digits == ':',
          "a message names the book and a line", messages_text);
    const auto after = message.substr(static_cast<std::size_t>(after_digits - message.data()) + 1);
    if (after.substr(0, 9) == " warning:") continue;
    reported.push_back(line);
  }

  if (end == batch::PassEnd::fatal) {
    check(written.lines.empty(), "a book that cannot be read writes no row", book);
    return;
  }
  check(!rows.header_malformed, "a malformed header ends the pass as fatal", book);

  const std::multiset<std::int64_t> expected(rows.lines.begin(), rows.lines.end());
  std::multiset<std::int64_t> accounted(written.lines.begin(), written.lines.end());
  const std::set<std::int64_t> written_set(written.lines.begin(), written.lines.end());
  for (const std::int64_t line : reported) {
    check(written_set.count(line) == 0, "a row is both written and reported", book);
    accounted.insert(line);
  }
  check(accounted == expected, "every data row is written or reported, once", book);
  check((end == batch::PassEnd::complete) == reported.empty(),
        "the pass is complete exactly when nothing was reported", book);

  CountRows output_rows;
  formats::CsvReader output_splitter(options.delimiter);
  output_splitter.feed(out, output_rows);
  output_splitter.finish(output_rows);
  check(output_rows.malformed_rows == 0, "the output is well-formed CSV", out);
  check(output_rows.rows == written.lines.size() + 1,
        "the output holds the header and the rows written", out);
}

}  // namespace offset_survey::fuzz::batch_book_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::batch_book_target::one_input(data, size);
  return 0;
}
#endif
