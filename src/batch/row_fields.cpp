#include "batch/row_fields.h"

#include <cmath>
#include <string>

#include "batch/field_readers.h"
#include "batch/station_text.h"
#include "io/ascii.h"

namespace offset_survey::batch {

using formats::CsvRow;

bool RowFields::fit(const CsvRow& row) {
  const std::size_t expected = layout_.field_count;
  if (row.size() != expected || row.too_many_fields()) {
    const std::string count = row.too_many_fields()
                                  ? "more than " + std::to_string(formats::kMaxFields)
                                  : std::to_string(row.size());
    messages_.at_line(row.line(),
                      count + " fields where the header has " + std::to_string(expected));
    return false;
  }
  // The same limit for every column, whether the output shows it or not.
  if (!row.any_cut()) return true;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row.cut(i)) return report_field(row, i, Reason::field_too_long);
  }
  return true;
}

bool RowFields::read_field(const CsvRow& row, std::size_t index, double& value) {
  if (const auto reason = read_number(row[index], value)) return report_field(row, index, *reason);
  return true;
}

bool RowFields::read_optional_field(const CsvRow& row, std::size_t index,
                                    std::optional<double>& value) {
  if (index == kAbsent || io::trim_blanks(row[index]).empty()) return true;
  double read = 0;
  if (!read_field(row, index, read)) return false;
  value = read;
  return true;
}

bool RowFields::read_chainage(const CsvRow& row, double& value) {
  const std::size_t index = layout_.chainage;
  if (const auto reason = read_station(row[index], options_.station_format, value)) {
    return report_field(row, index, *reason);
  }
  return true;
}

bool RowFields::read_side_of(const CsvRow& row, InversePoint& station) {
  if (options_.signed_offset) {
    // -0 is an offset of zero, which lies on no side: right, as the inverse says of a point on
    // the line, and +0, so that the point is the one that 0 gives.
    station.side = station.offset < 0 ? Side::left : Side::right;
    station.offset = std::fabs(station.offset);
    return true;
  }
  const auto side = read_side(row[layout_.side]);
  if (!side) return report_field(row, layout_.side, Reason::not_a_side);
  // The side says where the point lies; a sign as well would say it twice, or against it.
  if (station.offset < 0)
    return report_field(row, layout_.offset, Reason::offset_negative_with_side);
  station.side = *side;
  return true;
}

bool RowFields::report(const CsvRow& row, std::string_view subject, std::string_view what) {
  messages_.at_line(row.line(), std::string(subject) + ": " + std::string(what));
  return false;
}

bool RowFields::report(const CsvRow& row, std::string_view subject, Reason reason) {
  return report(row, subject, message(reason));
}

bool RowFields::report_field(const CsvRow& row, std::size_t index, Reason reason) {
  return report(row, layout_.shown[index],
                std::string(message(reason)) + ": " + quoted(row[index], row.cut(index)));
}

}  // namespace offset_survey::batch
