#include "libcsv_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace offset_survey::fuzz {

using formats::CsvProblem;
using formats::kCutHeadBytes;
using formats::kMaxFieldBytes;
using formats::RowSink;

namespace {

// A row ends at LF only. The CR of a CR LF is then a "space" to libcsv, which drops it at
// the end of an unquoted field and accepts it after a closing quote; a CR inside a field
// stays, and spaces and tabs are the field's own bytes.
int is_row_end(unsigned char c) { return c == '\n' ? 1 : 0; }
int is_dropped_space(unsigned char c) { return c == '\r' ? 1 : 0; }

// libcsv grows a field's buffer through this; refusing beyond the limit makes csv_parse stop
// with CSV_ENOMEM, and the reader then drops what the buffer holds and goes on. libcsv asks
// for room before it looks at the next byte, so a field of exactly the limit needs one more.
void* capped_realloc(void* block, std::size_t size) {
  if (size > kMaxFieldBytes + 1) return nullptr;
  return std::realloc(block, size);
}

std::size_t count_line_ends(const unsigned char* data, std::size_t size) {
  return static_cast<std::size_t>(std::count(data, data + size, '\n'));
}

}  // namespace

LibcsvReader::LibcsvReader(char delimiter) : delimiter_(delimiter) { start_parser(); }

LibcsvReader::~LibcsvReader() { csv_free(&parser_); }

void LibcsvReader::start_parser() {
  csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
  csv_set_delim(&parser_, static_cast<unsigned char>(delimiter_));
  csv_set_term_func(&parser_, is_row_end);
  csv_set_space_func(&parser_, is_dropped_space);
  csv_set_realloc_func(&parser_, capped_realloc);
  csv_set_blk_size(&parser_, 4096);
}

void LibcsvReader::on_field(void* data, std::size_t size, void* self) {
  static_cast<LibcsvReader*>(self)->take_field(static_cast<const char*>(data), size);
}

void LibcsvReader::on_row_end(int terminator, void* self) {
  auto& reader = *static_cast<LibcsvReader*>(self);
  if (reader.row_started_) {
    reader.end_row();
  }
  if (terminator == '\n') ++reader.line_;
}

void LibcsvReader::take_field(const char* data, std::size_t size) {
  if (!row_started_) {
    row_started_ = true;
    row_.clear(line_);
  }
  held_line_ends_ += count_line_ends(reinterpret_cast<const unsigned char*>(data), size);
  const std::size_t begin = row_.bytes().size();
  if (field_cut_) {
    // The buffer held the field's last part only; its head was saved when it was cut.
    data = cut_head_.data();
    size = cut_head_.size();
  }
  row_.bytes().append(data, size);
  // Whether a field needs quotes again is the splitter's own business: the model leaves it
  // out of the comparison.
  row_.close_field(begin, field_cut_, false);
  field_cut_ = false;
}

void LibcsvReader::end_row() {
  if (!stopped_ && !sink_->row(row_)) stopped_ = true;
  line_ += static_cast<std::int64_t>(held_line_ends_);
  held_line_ends_ = 0;
  row_started_ = false;
}

void LibcsvReader::save_cut_part() {
  const unsigned char* held = parser_.entry_buf;
  const std::size_t size = parser_.entry_pos;
  if (!field_cut_) {
    cut_head_.assign(reinterpret_cast<const char*>(held), std::min(size, kCutHeadBytes));
    field_cut_ = true;
  }
  held_line_ends_ += count_line_ends(held, size);
  parser_.entry_pos = 0;
  parser_.spaces = 0;
  parser_.status = CSV_SUCCESS;
}

bool LibcsvReader::report_malformed(RowSink& sink, CsvProblem problem) {
  const std::int64_t line = row_started_ ? row_.line() : line_;
  // The field in progress may hold line ends of a quoted part.
  held_line_ends_ += count_line_ends(parser_.entry_buf, parser_.entry_pos);
  line_ += static_cast<std::int64_t>(held_line_ends_);
  held_line_ends_ = 0;
  row_started_ = false;
  field_cut_ = false;
  csv_free(&parser_);
  start_parser();
  if (!stopped_ && !sink.malformed(line, problem)) stopped_ = true;
  return !stopped_;
}

bool LibcsvReader::feed(std::string_view bytes, RowSink& sink) {
  sink_ = &sink;
  // A UTF-8 byte-order mark that starts the input is not part of it. (The model is fed the
  // whole input at once.)
  if (!started_ && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  started_ = true;
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0 && !stopped_) {
    if (skipping_line_) {
      const void* line_end = std::memchr(data, '\n', size);
      if (line_end == nullptr) return true;
      const auto skipped = static_cast<std::size_t>(static_cast<const char*>(line_end) - data) + 1;
      data += skipped;
      size -= skipped;
      ++line_;
      skipping_line_ = false;
      continue;
    }
    const std::size_t parsed = csv_parse(&parser_, data, size, on_field, on_row_end, this);
    data += parsed;
    size -= parsed;
    if (size == 0 || stopped_) break;
    if (csv_error(&parser_) == CSV_EPARSE) {
      skipping_line_ = true;
      report_malformed(sink, CsvProblem::malformed_quoting);
    } else {
      save_cut_part();
    }
  }
  return !stopped_;
}

bool LibcsvReader::finish(RowSink& sink) {
  sink_ = &sink;
  if (stopped_) return false;
  skipping_line_ = false;
  if (csv_fini(&parser_, on_field, on_row_end, this) != 0) {
    report_malformed(sink, CsvProblem::ends_in_quoted_field);
  }
  return !stopped_;
}

}  // namespace offset_survey::fuzz
