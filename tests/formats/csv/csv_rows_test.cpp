// The field-book splitter: each case's rows and malformed places, written out as a
// transcript, for every piece size the input may arrive in, and the same from libcsv.
#include "formats/csv/csv_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../fuzz/libcsv_rows.h"

namespace offset_survey::formats::csv_rows_test {
namespace {

class Transcript final : public RowSink {
 public:
  explicit Transcript(std::size_t stop_after = 0) : stop_after_(stop_after) {}
  bool row(const CsvRow& row) override {
    text += std::to_string(row.line()) + ":";
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += row.cut(i) ? " cut[" : " [";
      // A field over 20 bytes is written as its size, which keeps the expected text short for
      // fields of 64 KiB and still shows how much of them was kept.
      text += row[i].size() > 20 ? std::to_string(row[i].size()) + " bytes" : std::string(row[i]);
      text += "]";
    }
    if (row.blank()) text += " blank";
    if (row.too_many_fields()) text += " and more";
    text += "\n";
    // The count is raised before it is compared, so `stop_after` 1 refuses more right after the
    // first row, while the default 0 matches no count and lets the reading run to its end.
    return ++rows != stop_after_;
  }
  bool malformed(std::int64_t line, formats::CsvProblem problem) override {
    text += std::to_string(line) + ": " + fuzz::problem_name(problem) + "\n";
    // Reading goes on after a malformed place, which is why the cases can expect the rows behind
    // it. It does not count towards `stop_after_`.
    return true;
  }
  std::string text;

 private:
  std::size_t rows = 0;
  std::size_t stop_after_;
};

// Feeds the input in pieces of `piece` bytes to one reader and one transcript, so whatever a
// field, a quote or a line end has begun must carry over from feed to feed. `piece` must be more
// than 0, or the loop would not advance.
std::string split(std::string_view input, std::size_t piece, char delimiter = ',') {
  Transcript transcript;
  CsvReader reader(delimiter);
  for (std::size_t at = 0; at < input.size(); at += piece) {
    reader.feed(input.substr(at, piece), transcript);
  }
  // Only here does the reader learn that no more bytes come: a last row without its line end, or a
  // quote still open, is settled by this call.
  reader.finish(transcript);
  return transcript.text;
}

// The same transcript taken from the libcsv reader, fed in one go, so one expected text serves
// both readers.
std::string split_by_libcsv(std::string_view input, char delimiter = ',') {
  Transcript transcript;
  fuzz::LibcsvReader reader(delimiter);
  reader.feed(input, transcript);
  reader.finish(transcript);
  return transcript.text;
}

TEST(CsvRows, SplitsLikeLibcsvInAnyPieces) {
  struct Case {
    const char* what;
    std::string input;
    std::string rows;
  };
  const Case cases[] = {
      {"plain rows", "a,b\nc,d\n", "1: [a] [b]\n2: [c] [d]\n"},
      {"no line end at the end", "a,b", "1: [a] [b]\n"},
      {"empty fields", ",\n,a,\n", "1: [] []\n2: [] [a] []\n"},
      {"CR LF", "a,b\r\nc\r\n", "1: [a] [b]\n2: [c]\n"},
      {"CRs at a field's edges are dropped, inside kept", "\ra\rb\r,c\n", "1: [a\rb] [c]\n"},
      {"spaces and tabs are the field's own", " a ,\tb\t\n", "1: [ a ] [\tb\t]\n"},
      {"empty lines are no rows but count", "\n\r\na\n\n\nb\n", "3: [a]\n6: [b]\n"},
      {"quoted delimiter, quote and line ends", "\"a,b\",\"c\"\"d\",\"e\nf\r\ng\"\nx\n",
       "1: [a,b] [c\"d] [e\nf\r\ng]\n4: [x]\n"},
      {"a quoted field keeps its CRs; CRs after the closing quote go", "\"a\r\"\r,b\n",
       "1: [a\r] [b]\n"},
      {"a quote inside an unquoted field", "a\"b,c\nd\n", "1: malformed quoting\n2: [d]\n"},
      {"bytes after a closing quote", "\"a\"b,c\nd\n", "1: malformed quoting\n2: [d]\n"},
      {"a quote after CRs after a closing quote", "\"a\"\r\"b\"\nd\n",
       "1: malformed quoting\n2: [d]\n"},
      {"a space before an opening quote makes the field unquoted", " \"a\"\nd\n",
       "1: malformed quoting\n2: [d]\n"},
      {"malformed after a quoted line end: the line of the row's start", "x\n\"a\nb\"c\nd\n",
       "1: [x]\n2: malformed quoting\n4: [d]\n"},
      {"the input ends inside a quoted field", "a\n\"b\nc",
       "1: [a]\n2: the input ends inside a quoted field\n"},
      {"a doubled quote then the end", "\"a\"\"\"", "1: [a\"]\n"},
      {"a byte-order mark before a quoted header is not part of it", "\xEF\xBB\xBF\"a\",b\n",
       "1: [a] [b]\n"},
      {"the input only a byte-order mark", "\xEF\xBB\xBF", ""},
      {"a start that only begins like a mark is kept", "\xEF\xBBx,\xEF\n",
       "1: [\xEF\xBBx] [\xEF]\n"},
      {"an input that ends where a mark might have gone on", "\xEF\xBB", "1: [\xEF\xBB]\n"},
      {"a mark after the start is the field's own", "a\n\xEF\xBB\xBF\n",
       "1: [a]\n2: [\xEF\xBB\xBF]\n"},
      {"a line of blanks is a blank row, a quoted one too", " \t \r\n\"  \"\n",
       "1: [ \t ] blank\n2: [  ] blank\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(split_by_libcsv(c.input), c.rows);
    // From single bytes up to the whole input at once: a CR LF, a doubled quote or a byte-order
    // mark is thus split between two feeds in at least the pieces of 1.
    for (std::size_t piece = 1; piece <= c.input.size(); ++piece) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      EXPECT_EQ(split(c.input, piece), c.rows);
    }
  }
}

// With another delimiter the comma is plain data, and a tab, kept as part of the field in the
// cases above, separates fields.
TEST(CsvRows, OtherDelimiters) {
  EXPECT_EQ(split("a;b,c;\"d;e\"\n", 3, ';'), "1: [a] [b,c] [d;e]\n");
  EXPECT_EQ(split("a\tb c\t\"d\te\"\n", 3, '\t'), "1: [a] [b c] [d\te]\n");
  EXPECT_EQ(split_by_libcsv("a\tb c\t\"d\te\"\n", '\t'), "1: [a] [b c] [d\te]\n");
}

TEST(CsvRows, LongFieldsAreCutAndStillDelivered) {
  const std::string huge(kMaxFieldBytes + 1, 'x');
  const std::string fits(kMaxFieldBytes, 'y');
  const std::string input = "a," + huge + ",b\n\"" + huge + "\n\"\nc," + fits + "\n";
  const std::string rows = "1: [a] cut[256 bytes] [b]\n2: cut[256 bytes]\n4: [c] [65536 bytes]\n";
  EXPECT_EQ(split(input, 4096), rows);
  EXPECT_EQ(split(input, 1000), rows);
  EXPECT_EQ(split_by_libcsv(input), rows);
}

// Blankness is judged over all of a field's bytes, not the 256 kept: row 2 has its "x" behind the
// cut, so what is kept is only blanks, and yet the row is not blank.
TEST(CsvRows, ALongBlankLineIsStillBlank) {
  const std::string blanks(kMaxFieldBytes + 10, ' ');
  const std::string input = blanks + "\r\n" + blanks + "x\n\t" + blanks + "\n";
  const std::string rows = "1: cut[256 bytes] blank\n2: cut[256 bytes]\n3: cut[256 bytes] blank\n";
  EXPECT_EQ(split(input, 4096), rows);
  EXPECT_EQ(split(input, 7), rows);
}

TEST(CsvRows, SaysWhenARowHasMoreFieldsThanItKeeps) {
  std::string input;
  for (std::size_t i = 0; i < kMaxFields; ++i) input += "1,";
  input += "2\n";
  const std::string rows = split(input, input.size());
  // The last 14 characters are the last kept field and the flag: the "2", one field past
  // kMaxFields, is dropped.
  EXPECT_EQ(rows.substr(rows.size() - 14), " [1] and more\n");
  // Without the first "1," the row has exactly kMaxFields fields, which must not raise the flag.
  EXPECT_EQ(split(input.substr(2), input.size()).find("and more"), std::string::npos);
}

TEST(CsvRows, ARowIsCutAtItsLimit) {
  // Sixteen fields of 64 KiB fill a row; the seventeenth is cut.
  std::string input;
  // Each field is just within its own limit, so the cuts expected below can come only from the
  // row's limit.
  for (int i = 0; i < 17; ++i) input += std::string(kMaxFieldBytes, 'z') + ",";
  input += "end\n";
  Transcript transcript;
  CsvReader reader(',');
  reader.feed(input, transcript);
  reader.finish(transcript);
  std::string rows = "1:";
  for (int i = 0; i < 16; ++i) rows += " [65536 bytes]";
  rows += " cut[]";  // no room left at all
  rows += " cut[]\n";
  EXPECT_EQ(transcript.text, rows);
}

// All three rows are in one feed, yet nothing after the refused one reaches the sink, and finish()
// reports the stop again instead of delivering more.
TEST(CsvRows, StopsWhenTheSinkSaysSo) {
  Transcript transcript(1);
  CsvReader reader(',');
  EXPECT_FALSE(reader.feed("a\nb\nc\n", transcript));
  EXPECT_FALSE(reader.finish(transcript));
  EXPECT_EQ(transcript.text, "1: [a]\n");
}

}  // namespace
}  // namespace offset_survey::formats::csv_rows_test
