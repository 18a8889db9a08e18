#include "batch/station_text.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "batch/field_readers.h"
#include "io/ascii.h"

namespace offset_survey::batch {

namespace {

// The longest station; its plain text, one byte shorter, is within the number reader's 64.
constexpr std::size_t kMaxStationBytes = 64;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits after the plus: 3 (metres of a kilometre) or 2 (feet of a hundred feet).
std::size_t group_digits(StationFormat format) { return format == StationFormat::plus ? 3 : 2; }

// The first position at or after `at` in `text` that is not a digit.
std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// Where the plus of `station` is, when the station is of the form [+|-]d+'+'g[.d+] with
// `group` digits g; npos otherwise.
std::size_t plus_of_station(std::string_view station, std::size_t group) {
  const std::size_t digits_begin = station[0] == '+' || station[0] == '-' ? 1 : 0;
  const std::size_t plus_at = skip_digits(station, digits_begin);
  if (plus_at == digits_begin || plus_at == station.size() || station[plus_at] != '+') {
    return std::string_view::npos;
  }
  const std::size_t group_end = skip_digits(station, plus_at + 1);
  if (group_end - (plus_at + 1) != group) return std::string_view::npos;
  if (group_end == station.size()) return plus_at;
  if (station[group_end] != '.') return std::string_view::npos;
  const std::size_t fraction_end = skip_digits(station, group_end + 1);
  if (fraction_end == group_end + 1 || fraction_end != station.size()) {
    return std::string_view::npos;
  }
  return plus_at;
}

// Whether `magnitude` is digits, then optionally '.' and digits, with `point_at` where the
// point is (or its size): the only text a plus is put into.
bool plain_decimal(std::string_view magnitude, std::size_t point_at) {
  if (point_at == 0 || skip_digits(magnitude, 0) != point_at) return false;
  return point_at == magnitude.size() || (point_at + 1 < magnitude.size() &&
                                          skip_digits(magnitude, point_at + 1) == magnitude.size());
}

}  // namespace

std::optional<Reason> read_station(std::string_view text, StationFormat format, double& value) {
  if (format == StationFormat::plain) return read_number(text, value);
  const std::string_view station = io::trim_blanks(text);
  if (station.empty()) return Reason::empty;
  if (station.size() > kMaxStationBytes) return Reason::number_too_long;
  const std::size_t plus_at = plus_of_station(station, group_digits(format));
  if (plus_at == std::string_view::npos) {
    return format == StationFormat::plus ? Reason::not_a_plus_station
                                         : Reason::not_a_plus100_station;
  }
  // The same digits without the plus: "1+234.567" reads as "1234.567" does, to the bit.
  std::array<char, kMaxStationBytes> plain{};
  std::memcpy(plain.data(), station.data(), plus_at);
  std::memcpy(plain.data() + plus_at, station.data() + plus_at + 1, station.size() - plus_at - 1);
  const auto reason = read_number({plain.data(), station.size() - 1}, value);
  // At most 63 digits with a sign and a point: always a number, far inside the double range.
  assert(!reason.has_value());
  return reason;
}

std::string station_text(std::string_view number, StationFormat format) {
  if (format == StationFormat::plain) return std::string(number);
  const bool negative = !number.empty() && number[0] == '-';
  const std::string_view magnitude = number.substr(negative ? 1 : 0);
  const std::size_t point_at = std::min(magnitude.find('.'), magnitude.size());
  if (!plain_decimal(magnitude, point_at)) return std::string(number);

  const std::size_t group = group_digits(format);
  const std::size_t padding = point_at < group + 1 ? group + 1 - point_at : 0;
  std::string integer(padding, '0');
  integer.append(magnitude.substr(0, point_at));
  std::string text(negative ? "-" : "");
  text.append(integer, 0, integer.size() - group);
  text += '+';
  text.append(integer, integer.size() - group);
  text.append(magnitude.substr(point_at));
  return text;
}

}  // namespace offset_survey::batch
