#include "formats/csv/csv_rows.h"

#include <algorithm>
#include <cstring>

#include "io/byte_scan.h"

namespace offset_survey::formats {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Spaces and tabs, and the CRs a CR LF line end leaves at a field's end.
bool all_blank(std::string_view bytes) {
  return bytes.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

bool CsvRow::blank() const {
  if (fields_.size() != 1) return false;
  const Field& field = fields_[0];
  return all_blank((*this)[0]) && (!field.cut || field.blank_beyond);
}

void CsvRow::close_field(std::size_t begin, bool cut, bool plain, bool blank_beyond) {
  Field field{begin, bytes_.size() - begin, cut, plain, blank_beyond};
  if (fields_.size() >= kMaxFields) {
    bytes_.resize(begin);
    any_cut_ = true;
    too_many_fields_ = true;
    return;
  }
  if (field.begin + field.size > kMaxRowBytes) {
    const std::size_t room = kMaxRowBytes - std::min(kMaxRowBytes, field.begin);
    field.size = std::min(room, kCutHeadBytes);
    field.cut = true;
  }
  bytes_.resize(field.begin + field.size);
  any_cut_ = any_cut_ || field.cut;
  fields_.push_back(field);
}

CsvReader::CsvReader(char delimiter) : delimiter_(delimiter) {
  kinds_[static_cast<unsigned char>(delimiter)] = Kind::delimiter;
  kinds_['\n'] = Kind::line_end;
  kinds_['"'] = Kind::quote;
  kinds_['\r'] = Kind::carriage_return;
  row_.bytes().reserve(4096);
}

void CsvReader::begin_row() {
  row_.clear(line_);
  field_begin_ = 0;
  field_size_ = 0;
  field_quoted_ = false;
  field_has_cr_ = false;
  field_blank_beyond_ = true;
}

void CsvReader::append(const char* data, std::size_t size) {
  // Past the limit only the size is counted, and whether the bytes were blank (a long blank
  // line is still no row); one byte more than the limit marks the cut.
  const std::size_t room = kMaxFieldBytes + 1 - std::min(kMaxFieldBytes + 1, field_size_);
  row_.bytes().append(data, std::min(size, room));
  if (size > room) {
    field_blank_beyond_ = field_blank_beyond_ && all_blank({data + room, size - room});
  }
  field_size_ += size;
}

void CsvReader::end_field() {
  // A cut field keeps its head for the message; the rest was never stored.
  const bool cut = field_size_ > kMaxFieldBytes;
  std::string& bytes = row_.bytes();
  bool blank_beyond = false;
  if (cut) {
    const std::string_view dropped = std::string_view(bytes).substr(field_begin_ + kCutHeadBytes);
    blank_beyond = field_blank_beyond_ && all_blank(dropped);
    bytes.resize(field_begin_ + kCutHeadBytes);
  }
  if (field_has_cr_ && !field_quoted_) {
    // An unquoted field's CRs at its end are not its own: a CR LF row end leaves one
    // behind. (Leading CRs never reach the row.)
    while (bytes.size() > field_begin_ && bytes.back() == '\r') bytes.pop_back();
  }
  row_.close_field(field_begin_, cut, !field_quoted_ && !field_has_cr_, blank_beyond);
  field_begin_ = bytes.size();
  field_size_ = 0;
  field_quoted_ = false;
  field_has_cr_ = false;
  field_blank_beyond_ = true;
}

bool CsvReader::end_row(RowSink& sink) {
  end_field();
  state_ = State::row_not_begun;
  if (!sink.row(row_)) stopped_ = true;
  return !stopped_;
}

void CsvReader::field_ends_at(Kind kind, const char*& p, RowSink& sink) {
  if (kind == Kind::delimiter) {
    end_field();
    state_ = State::field_not_begun;
  } else if (kind == Kind::line_end) {
    ++line_;
    end_row(sink);
  } else {
    --p;  // the byte belongs to the rest of the line, which is skipped
    report(sink, CsvProblem::malformed_quoting);
  }
}

bool CsvReader::report(RowSink& sink, CsvProblem problem) {
  state_ = State::skipping_line;
  if (!sink.malformed(row_.line(), problem)) stopped_ = true;
  return !stopped_;
}

// The bytes that end an unquoted run: the delimiter, LF, a quote or CR.
struct CsvReader::Special {
  const CsvReader& reader;
  __m128i delimiter = _mm_set1_epi8(reader.delimiter_);

  bool at(io::Byte byte) const { return reader.kinds_[byte] != Kind::ordinary; }
  __m128i in(__m128i block) const {
    const __m128i line_end = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    return _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, delimiter), _mm_cmpeq_epi8(block, line_end)),
        _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, carriage_return)));
  }
};

const char* CsvReader::next_special(const char* q, const char* const end) const {
  const auto* const from = reinterpret_cast<const io::Byte*>(q);
  const auto* const to = reinterpret_cast<const io::Byte*>(end);
  return reinterpret_cast<const char*>(io::find_first(from, to, Special{*this}));
}

// The common row, whole in the piece at hand with no quote and no CR, is taken where it
// stands: its fields are views of the input, nothing is copied. Anything else, and a row
// that runs past the piece, goes back to the byte-wise states from the row's first byte.
bool CsvReader::simple_row(const char*& p, const char* const end, RowSink& sink) {
  const char* const row_begin = p;
  row_.clear_in_place(line_, row_begin);
  const char* field_begin = p;
  for (;;) {
    const char* const q = next_special(field_begin, end);
    if (q == end) return false;
    const Kind kind = kind_of(*q);
    if (kind != Kind::delimiter && kind != Kind::line_end) return false;
    const auto size = static_cast<std::size_t>(q - field_begin);
    if (size > kMaxFieldBytes || row_.size() == kMaxFields ||
        static_cast<std::size_t>(q - row_begin) > kMaxRowBytes) {
      return false;  // the limits are the byte-wise states' business
    }
    if (kind == Kind::line_end && q == row_begin) return false;  // an empty line
    row_.add_in_place(static_cast<std::size_t>(field_begin - row_begin), size);
    field_begin = q + 1;
    if (kind == Kind::line_end) {
      p = q + 1;
      ++line_;
      if (!sink.row(row_)) stopped_ = true;
      return true;
    }
  }
}

std::string_view CsvReader::past_mark(std::string_view bytes, RowSink& sink) {
  while (!mark_done_ && !bytes.empty()) {
    if (bytes.front() != kByteOrderMark[mark_matched_]) {
      mark_done_ = true;
      feed_rows(kByteOrderMark.substr(0, mark_matched_), sink);
      break;
    }
    bytes.remove_prefix(1);
    mark_done_ = ++mark_matched_ == kByteOrderMark.size();
  }
  return bytes;
}

bool CsvReader::feed(std::string_view bytes, RowSink& sink) {
  if (!mark_done_) bytes = past_mark(bytes, sink);
  return feed_rows(bytes, sink);
}

bool CsvReader::feed_rows(std::string_view bytes, RowSink& sink) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end && !stopped_) {
    if (state_ == State::row_not_begun && simple_row(p, end, sink)) continue;
    switch (state_) {
      case State::row_not_begun:
      case State::field_not_begun: field_start(p, sink); break;
      case State::unquoted: unquoted_run(p, end, sink); break;
      case State::quoted: quoted_run(p, end); break;
      case State::quote_in_quoted:
      case State::after_quoted: after_quote(p, sink); break;
      case State::skipping_line: skip_line(p, end); break;
    }
  }
  return !stopped_;
}

// The byte before a field's first: CRs pass, anything else starts the field or ends it.
void CsvReader::field_start(const char*& p, RowSink& sink) {
  const bool row_begun = state_ != State::row_not_begun;
  const char c = *p++;
  switch (kind_of(c)) {
    case Kind::carriage_return: break;
    case Kind::line_end:
      ++line_;
      if (row_begun) end_row(sink);  // else an empty line
      break;
    case Kind::delimiter:
      if (!row_begun) begin_row();
      end_field();
      state_ = State::field_not_begun;
      break;
    case Kind::quote:
      if (!row_begun) begin_row();
      field_quoted_ = true;
      state_ = State::quoted;
      break;
    case Kind::ordinary:
      if (!row_begun) begin_row();
      --p;  // the unquoted run starts here
      state_ = State::unquoted;
      break;
  }
}

// The common case: a run of ordinary bytes (CRs among them) taken at once.
void CsvReader::unquoted_run(const char*& p, const char* const end, RowSink& sink) {
  const char* const run = p;
  for (;;) {
    while (p != end && kind_of(*p) == Kind::ordinary) ++p;
    if (p == end || kind_of(*p) != Kind::carriage_return) break;
    field_has_cr_ = true;
    ++p;
  }
  append(run, static_cast<std::size_t>(p - run));
  if (p == end) return;
  field_ends_at(kind_of(*p++), p, sink);
}

// Up to the next quote, line ends and all.
void CsvReader::quoted_run(const char*& p, const char* const end) {
  const char* const run = p;
  const void* const quote_at = std::memchr(p, '"', static_cast<std::size_t>(end - p));
  p = quote_at != nullptr ? static_cast<const char*>(quote_at) : end;
  line_ += std::count(run, p, '\n');
  append(run, static_cast<std::size_t>(p - run));
  if (p != end) {
    ++p;
    state_ = State::quote_in_quoted;
  }
}

// After a quote in a quoted field: a second quote, CRs, or the field's end.
void CsvReader::after_quote(const char*& p, RowSink& sink) {
  const char c = *p++;
  const Kind kind = kind_of(c);
  if (kind == Kind::quote && state_ == State::quote_in_quoted) {
    append(&c, 1);  // a doubled quote stands for one
    state_ = State::quoted;
  } else if (kind == Kind::carriage_return) {
    state_ = State::after_quoted;
  } else {
    field_ends_at(kind, p, sink);
  }
}

void CsvReader::skip_line(const char*& p, const char* const end) {
  const void* const line_end = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
  if (line_end == nullptr) {
    p = end;
    return;
  }
  p = static_cast<const char*>(line_end) + 1;
  ++line_;
  state_ = State::row_not_begun;
}

bool CsvReader::finish(RowSink& sink) {
  if (!mark_done_) {
    mark_done_ = true;
    feed_rows(kByteOrderMark.substr(0, mark_matched_), sink);  // it only began like a mark
  }
  if (stopped_) return false;
  switch (state_) {
    case State::row_not_begun:
    case State::skipping_line: break;
    case State::quoted: report(sink, CsvProblem::ends_in_quoted_field); break;
    case State::field_not_begun:
    case State::unquoted:
    case State::quote_in_quoted:
    case State::after_quoted: end_row(sink); break;
  }
  state_ = State::row_not_begun;
  return !stopped_;
}

std::string_view problem_text(CsvProblem problem) {
  switch (problem) {
    case CsvProblem::malformed_quoting: return "malformed quoting";
    case CsvProblem::ends_in_quoted_field: return "the input ends inside a quoted field";
  }
  return "malformed quoting";
}

}  // namespace offset_survey::formats
