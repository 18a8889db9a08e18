// read_polyline_csv: a polyline's vertices from a CSV file, split by the field book's own
// splitter, its columns found and its numbers read as the field book finds and reads its
// own.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "formats/alignment_file.h"
#include "formats/csv/csv_rows.h"
#include "formats/csv/field_number.h"
#include "io/ascii.h"

namespace offset_survey::formats {

namespace {

constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

// The rows of the file as they arrive: the header, then one vertex a row. The first fault
// stops the reading.
class PolylineSink : public RowSink {
 public:
  bool row(const CsvRow& row) override;
  bool malformed(std::int64_t line, CsvProblem problem) override {
    return fail(line, std::string(problem_text(problem)));
  }

  // The alignment, or the fault that stopped the reading.
  AlignmentReading finish();

 private:
  bool header(const CsvRow& row);
  bool vertex(const CsvRow& row);
  bool coordinate(const CsvRow& row, std::size_t index, const char* name, double& value);
  bool fail(std::int64_t line, std::string message) {
    if (!fault_) fault_ = AlignmentFileError{line, std::move(message)};
    return false;
  }

  bool have_header_ = false;
  std::size_t fields_ = 0;
  std::size_t x_ = kAbsent;
  std::size_t y_ = kAbsent;
  std::int64_t last_line_ = 1;
  struct Vertex {
    double x = 0;
    double y = 0;
  };
  std::optional<Vertex> previous_;
  std::vector<AlignmentPart> parts_;
  std::optional<AlignmentFileError> fault_;
};

bool PolylineSink::row(const CsvRow& row) {
  // A line of nothing but blanks is no row, before the header too.
  if (row.blank()) return true;
  last_line_ = row.line();
  return have_header_ ? vertex(row) : header(row);
}

// Column names are matched as the field book matches its own: blanks around them aside, in
// any case of their ASCII letters.
bool PolylineSink::header(const CsvRow& row) {
  have_header_ = true;
  if (row.any_cut() || row.too_many_fields())
    return fail(row.line(), "the header is longer than the limit of a row or a field");
  fields_ = row.size();
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string name = io::ascii_lowered(io::trim_blanks(row[i]));
    std::size_t* const column = name == "x" ? &x_ : name == "y" ? &y_ : nullptr;
    if (column == nullptr) continue;
    if (*column != kAbsent) return fail(row.line(), "the column '" + name + "' appears twice");
    *column = i;
  }
  if (x_ == kAbsent) return fail(row.line(), "no column 'x' in the header");
  if (y_ == kAbsent) return fail(row.line(), "no column 'y' in the header");
  return true;
}

bool PolylineSink::coordinate(const CsvRow& row, std::size_t index, const char* name,
                              double& value) {
  const std::string subject = std::string(name) + ": ";
  if (row.cut(index))
    return fail(row.line(), subject + "longer than the limit of a field or a row");
  if (const auto problem = read_field_number(row[index], value))
    return fail(row.line(), subject + std::string(problem_text(*problem)));
  // A vertex at infinity makes no polyline.
  if (!std::isfinite(value)) return fail(row.line(), subject + "beyond the double range");
  return true;
}

bool PolylineSink::vertex(const CsvRow& row) {
  if (row.size() != fields_ || row.too_many_fields()) {
    const std::string count = row.too_many_fields() ? "more than " + std::to_string(kMaxFields)
                                                    : std::to_string(row.size());
    return fail(row.line(), count + " fields where the header has " + std::to_string(fields_));
  }
  Vertex vertex;
  if (!coordinate(row, x_, "x", vertex.x) || !coordinate(row, y_, "y", vertex.y)) return false;
  if (previous_ && previous_->x == vertex.x && previous_->y == vertex.y) return true;
  if (previous_) {
    auto part = AlignmentPart::straight(previous_->x, previous_->y, vertex.x, vertex.y);
    if (!part) return fail(row.line(), "the piece from the vertex before is too long to compute");
    parts_.push_back(*part);
  }
  previous_ = vertex;
  return true;
}

AlignmentReading PolylineSink::finish() {
  if (fault_) return *fault_;
  if (!have_header_) return AlignmentFileError{1, "no header: the file is empty"};
  if (parts_.empty())
    return AlignmentFileError{last_line_, "fewer than two distinct vertices: no polyline"};
  AlignmentFile file;
  file.alignments.push_back({"", 1, Alignment(std::move(parts_)), 0, {}, {}, {}});
  return file;
}

}  // namespace

AlignmentReading read_polyline_csv(std::string_view bytes, char delimiter) {
  CsvReader reader(delimiter);
  PolylineSink sink;
  if (reader.feed(bytes, sink)) reader.finish(sink);
  return sink.finish();
}

}  // namespace offset_survey::formats
