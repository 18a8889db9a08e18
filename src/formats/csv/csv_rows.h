// The rows of a CSV book, split as they arrive: RFC 4180 fields (a quoted field may hold
// delimiters, doubled quotes and line ends), rows ended by LF, a CR before it dropped. CR
// bytes at either edge of a field are not part of it; every other byte is, spaces and tabs
// included. A line with nothing in it is no row. Each row knows the physical line it
// starts on. A UTF-8 byte-order mark at the very start of the input is not part of it.
// Memory stays bounded whatever the input: a field longer than `kMaxFieldBytes`,
// or one that would take its row past `kMaxRowBytes`, keeps only its first
// `kCutHeadBytes`, is marked cut and is still delivered, so that its error can be
// reported without holding it.
//
// The splitting follows libcsv's strict mode (row end LF, CR as its only space) byte for
// byte; a fuzz target holds the two to that. It is written here because libcsv's byte-wise
// callbacks alone cost most of the time a whole row may take.
#ifndef OFFSET_SURVEY_FORMATS_CSV_CSV_ROWS_H
#define OFFSET_SURVEY_FORMATS_CSV_CSV_ROWS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace offset_survey::formats {

inline constexpr std::size_t kMaxFieldBytes = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxRowBytes = std::size_t{1024} * 1024;
inline constexpr std::size_t kCutHeadBytes = 256;
// Fields beyond this many are dropped and the row is marked cut.
inline constexpr std::size_t kMaxFields = 4096;

// One complete row. Its views are valid until the row changes.
class CsvRow {
 public:
  std::size_t size() const { return fields_.size(); }
  // The field's bytes, quotes removed and doubled quotes undoubled; a cut field holds its
  // first bytes only.
  std::string_view operator[](std::size_t i) const {
    const char* const base = in_place_ != nullptr ? in_place_ : bytes_.data();
    return {base + fields_[i].begin, fields_[i].size};
  }
  bool cut(std::size_t i) const { return fields_[i].cut; }
  // The row is one unquoted field of nothing but spaces and tabs (CRs at its end aside),
  // however long: a blank line, which is no row.
  bool blank() const;
  // Fields past kMaxFields were dropped: the row had more than size().
  bool too_many_fields() const { return too_many_fields_; }
  // The field was not quoted and has no CR: it holds no byte that needs quotes on output.
  bool plain(std::size_t i) const { return fields_[i].plain; }
  bool any_cut() const { return any_cut_; }
  std::int64_t line() const { return line_; }  // where the row's first byte is, from 1

  // Building a row: a splitter adds its fields one by one.
  void clear(std::int64_t line) {
    bytes_.clear();
    in_place_ = nullptr;
    fields_.clear();
    any_cut_ = false;
    too_many_fields_ = false;
    line_ = line;
  }
  // Adds a field whose bytes are the row's from `begin` to its end; applies the limits of a
  // row. `plain`: see plain(). `blank_beyond`: a cut field's bytes that were not kept are
  // all spaces and tabs.
  void close_field(std::size_t begin, bool cut, bool plain, bool blank_beyond = false);
  std::string& bytes() { return bytes_; }
  // A row read where it stands in the input: its fields are views from `base` on, added
  // with `add_in_place` in order. The row is valid only while those bytes are.
  void clear_in_place(std::int64_t line, const char* base) {
    clear(line);
    in_place_ = base;
  }
  void add_in_place(std::size_t begin, std::size_t size) {
    fields_.push_back({begin, size, false, true, false});
  }

 private:
  struct Field {
    std::size_t begin = 0;
    std::size_t size = 0;
    bool cut = false;
    bool plain = false;
    bool blank_beyond = false;  // see close_field
  };
  std::string bytes_;
  const char* in_place_ = nullptr;  // the fields' bytes when they were not copied
  std::vector<Field> fields_;
  bool any_cut_ = false;
  bool too_many_fields_ = false;
  std::int64_t line_ = 1;
};

// Quoting the splitter cannot read.
enum class CsvProblem {
  malformed_quoting,     // a quote inside an unquoted field, or bytes after a closing quote
  ends_in_quoted_field,  // the input ends before a quoted field's closing quote
};

// What is wrong, as a message says it of a file. -> "malformed quoting"
std::string_view problem_text(CsvProblem problem);

class RowSink {
 public:
  // A complete row; false stops the reading.
  virtual bool row(const CsvRow& row) = 0;
  // Quoting that breaks the rules, at the row starting on `line`. The rest of that
  // physical line is skipped; false stops the reading.
  virtual bool malformed(std::int64_t line, CsvProblem problem) = 0;

 protected:
  ~RowSink() = default;
};

class CsvReader {
 public:
  explicit CsvReader(char delimiter);

  // Splits `bytes`, the next piece of the input, delivering each row it completes. Returns
  // false once the sink has asked to stop.
  bool feed(std::string_view bytes, RowSink& sink);
  // The input has ended: delivers a last row that has no line end. Returns false when the
  // sink asked to stop.
  bool finish(RowSink& sink);

 private:
  enum class State {
    row_not_begun,    // only CRs since the last row end
    field_not_begun,  // after a delimiter, only CRs since
    unquoted,
    quoted,
    quote_in_quoted,  // a quote inside a quoted field: its end, or the first of two
    after_quoted,     // CRs after the closing quote
    skipping_line,    // after malformed quoting, up to the next LF
  };
  enum class Kind : unsigned char { ordinary, delimiter, line_end, quote, carriage_return };

  // `bytes` without the part of a byte-order mark at the input's start; a start that only
  // began like one is fed as it is.
  std::string_view past_mark(std::string_view bytes, RowSink& sink);
  bool feed_rows(std::string_view bytes, RowSink& sink);
  // The byte-wise states, each from `p` on, which it moves past what it takes.
  void field_start(const char*& p, RowSink& sink);
  void unquoted_run(const char*& p, const char* end, RowSink& sink);
  void quoted_run(const char*& p, const char* end);
  void after_quote(const char*& p, RowSink& sink);
  void skip_line(const char*& p, const char* end);
  Kind kind_of(char c) const { return kinds_[static_cast<unsigned char>(c)]; }
  bool simple_row(const char*& p, const char* end, RowSink& sink);
  struct Special;
  // The first delimiter, LF, quote or CR in [q, end), or end.
  const char* next_special(const char* q, const char* end) const;
  void begin_row();
  void end_field();
  bool end_row(RowSink& sink);
  bool report(RowSink& sink, CsvProblem problem);
  // The byte after a field's content, `p` just past it: a delimiter ends the field, LF the
  // row; anything else is malformed quoting.
  void field_ends_at(Kind kind, const char*& p, RowSink& sink);
  void append(const char* data, std::size_t size);

  char delimiter_;
  std::array<Kind, 256> kinds_{};
  State state_ = State::row_not_begun;
  CsvRow row_;
  std::int64_t line_ = 1;        // the line the next byte is on
  std::size_t field_begin_ = 0;  // where the current field's bytes start in the row
  std::size_t field_size_ = 0;   // its size so far, also past the limit
  bool field_quoted_ = false;
  bool field_has_cr_ = false;
  bool field_blank_beyond_ = true;  // the bytes past the limit were all spaces and tabs
  std::size_t mark_matched_ = 0;    // bytes of a byte-order mark seen at the start
  bool mark_done_ = false;
  bool stopped_ = false;
};

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_CSV_CSV_ROWS_H
