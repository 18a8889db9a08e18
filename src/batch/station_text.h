// A chainage as a station: plain ("1234.567"), or with a plus between the kilometres and the
// metres ("1+234.567") or between the hundreds of feet and the feet ("12+34.56"), as road
// and rail plans write it. Reading takes the plus out and reads the plain text with the
// book's number reader, so both forms of a chainage give the same double; writing puts the
// plus into digits already formatted, so it never changes a digit.
#ifndef OFFSET_SURVEY_BATCH_STATION_TEXT_H
#define OFFSET_SURVEY_BATCH_STATION_TEXT_H

#include <optional>
#include <string>
#include <string_view>

#include "batch/reasons.h"

namespace offset_survey::batch {

enum class StationFormat {
  plain,    // 1234.567
  plus,     // kilometres + metres: 1+234.567
  plus100,  // hundreds of feet + feet: 12+34.56
};

// Domain: any text. plain: read_number's rules. plus and plus100: an optional sign, one or
// more digits, '+', exactly 3 (plus100: 2) digits, and optionally '.' with one or more
// digits; no exponent, and blanks (space, tab) around it allowed. The station is at most 64
// bytes. Nothing and `value` set, or the reason: empty, number_too_long, or for any other
// text, a plain number included, not_a_plus_station (plus) or not_a_plus100_station.
//   ("1+234.567", plus) -> 1234.567   ("-12+34.5", plus100) -> -1234.5
//   ("1234.5", plus) -> not_a_plus_station   ("1+23.4", plus) -> not_a_plus_station
std::optional<Reason> read_station(std::string_view text, StationFormat format, double& value);

// Domain: a number as format_fixed or format_shortest writes it. plus and plus100 put '+'
// before the last 3 (plus100: 2) digits of the integer part, first padding it with zeros on
// the left to at least 4 (3) digits; the sign and the decimals stay as they are. Text that
// is not an optional '-', digits and optionally '.' with digits (an exponent form, the
// words for infinities and NaN) is returned as it is, as is every text under plain.
//   ("1234.57", plus) -> "1+234.57"   ("5.20", plus) -> "0+005.20"
//   ("-1234.50", plus) -> "-1+234.50"   ("7", plus100) -> "0+07"   ("1e+22", plus) -> "1e+22"
std::string station_text(std::string_view number, StationFormat format);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_STATION_TEXT_H
