// read_profile_csv: a design profile's vertices from a CSV file, split by the field book's
// own splitter and read as the field book reads its numbers.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "formats/csv/csv_rows.h"
#include "formats/csv/field_number.h"
#include "formats/design_profile.h"
#include "io/ascii.h"

namespace offset_survey::formats {

namespace {

constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

struct Columns {
  std::size_t chainage = kAbsent;
  std::size_t height = kAbsent;
  std::size_t length = kAbsent;
  std::size_t radius = kAbsent;
};

// The rows of the file as they arrive: the header, then one vertex a row. The first fault
// stops the reading.
class ProfileSink : public RowSink {
 public:
  bool row(const CsvRow& row) override;
  bool malformed(std::int64_t line, CsvProblem problem) override {
    return fail(line, std::string(problem_text(problem)));
  }
  std::variant<GivenProfile, AlignmentFileError> finish();

 private:
  bool header(const CsvRow& row);
  bool vertex(const CsvRow& row);
  bool number(const CsvRow& row, std::size_t index, const char* name, Ext& value);
  bool curve(const CsvRow& row, ProfileVertex& vertex);
  bool fail(std::int64_t line, std::string message) {
    if (!fault_) fault_ = AlignmentFileError{line, std::move(message)};
    return false;
  }

  bool have_header_ = false;
  std::size_t fields_ = 0;
  Columns columns_;
  GivenProfile profile_{"profile", "", 1, {}};
  std::optional<AlignmentFileError> fault_;
};

bool ProfileSink::row(const CsvRow& row) {
  // A line of nothing but blanks is no row, before the header too.
  if (row.blank()) return true;
  return have_header_ ? vertex(row) : header(row);
}

// Column names are matched as the field book matches its own: blanks around them aside, in
// any case of their ASCII letters; `station` is the chainage's other name, as in a book.
bool ProfileSink::header(const CsvRow& row) {
  have_header_ = true;
  if (row.any_cut() || row.too_many_fields())
    return fail(row.line(), "the header is longer than the limit of a row or a field");
  fields_ = row.size();
  for (std::size_t i = 0; i < row.size(); ++i) {
    std::string name = io::ascii_lowered(io::trim_blanks(row[i]));
    if (name == "station") name = "chainage";
    std::size_t* const column = name == "chainage" ? &columns_.chainage
                                : name == "height" ? &columns_.height
                                : name == "length" ? &columns_.length
                                : name == "radius" ? &columns_.radius
                                                   : nullptr;
    if (column == nullptr) continue;
    if (*column != kAbsent) return fail(row.line(), "the column '" + name + "' appears twice");
    *column = i;
  }
  if (columns_.chainage == kAbsent) return fail(row.line(), "no column 'chainage' in the header");
  if (columns_.height == kAbsent) return fail(row.line(), "no column 'height' in the header");
  return true;
}

bool ProfileSink::number(const CsvRow& row, std::size_t index, const char* name, Ext& value) {
  const std::string subject = std::string(name) + ": ";
  if (row.cut(index))
    return fail(row.line(), subject + "longer than the limit of a field or a row");
  double read = 0;
  if (const auto problem = read_field_number(row[index], read))
    return fail(row.line(), subject + std::string(problem_text(*problem)));
  if (!std::isfinite(read)) return fail(row.line(), subject + "beyond the double range");
  value = read;
  return true;
}

// An empty length and radius make a plain vertex; a length a parabola centred on it, a
// radius a circle; both at once say two things.
bool ProfileSink::curve(const CsvRow& row, ProfileVertex& vertex) {
  const auto given = [&](std::size_t index) {
    return index != kAbsent && !io::trim_blanks(row[index]).empty();
  };
  const bool length = given(columns_.length);
  const bool radius = given(columns_.radius);
  if (length && radius) return fail(row.line(), "a vertex with both a length and a radius");
  if (length) {
    vertex.curve = VerticalCurve::parabola;
    if (!number(row, columns_.length, "length", vertex.length_in)) return false;
    vertex.length_in /= 2;
    vertex.length_out = vertex.length_in;
  } else if (radius) {
    vertex.curve = VerticalCurve::circle;
    if (!number(row, columns_.radius, "radius", vertex.radius)) return false;
  }
  return true;
}

bool ProfileSink::vertex(const CsvRow& row) {
  if (row.size() != fields_ || row.too_many_fields()) {
    const std::string count = row.too_many_fields() ? "more than " + std::to_string(kMaxFields)
                                                    : std::to_string(row.size());
    return fail(row.line(), count + " fields where the header has " + std::to_string(fields_));
  }
  GivenVertex given{row.line(), "vertex", {}, std::nullopt};
  if (!number(row, columns_.chainage, "chainage", given.vertex.station) ||
      !number(row, columns_.height, "height", given.vertex.height) || !curve(row, given.vertex))
    return false;
  profile_.vertices.push_back(given);
  return true;
}

std::variant<GivenProfile, AlignmentFileError> ProfileSink::finish() {
  if (fault_) return *fault_;
  if (!have_header_) return AlignmentFileError{1, "no header: the file is empty"};
  return std::move(profile_);
}

}  // namespace

std::variant<GivenProfile, AlignmentFileError> read_profile_csv(std::string_view bytes,
                                                                char delimiter) {
  CsvReader reader(delimiter);
  ProfileSink sink;
  if (reader.feed(bytes, sink)) reader.finish(sink);
  return sink.finish();
}

}  // namespace offset_survey::formats
