/*
 * Turns a row's result into the text of each output column, and that text back into the number a
 * GIS field holds. column_text picks the value for a column and formats it by the TextRules;
 * column_value then reads the finished text rather than the result, so both outputs carry the same
 * rounded value. An empty text stands for a missing value all the way through. Kinds of fields are
 * looked up in kComputedColumns by the enumerator's number, an order that is checked at compile
 * time.
 */
#include "batch/computed_columns.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <limits>
#include <string>

#include "batch/field_readers.h"

namespace offset_survey::batch {

namespace {

// computed_column() finds a column at its enumerator's place.
constexpr bool in_their_order() {
  // The loop runs over the table's rows and not over the enumerators, so a new enumerator needs
  // its row added along with it.
  for (std::size_t i = 0; i < kComputedColumns.size(); ++i) {
    if (static_cast<std::size_t>(kComputedColumns[i].what) != i) return false;
  }
  return true;
}
static_assert(in_their_order(), "kComputedColumns is in the order of Computed");

ResultText text_of(std::string_view text) {
  ResultText result;
  assert(text.size() <= result.bytes.size());
  // Where NDEBUG removes the assert, a longer text is cut to the buffer instead of running past
  // it.
  result.size = std::min(text.size(), result.bytes.size());
  std::copy_n(text.data(), result.size, result.bytes.data());
  return result;
}

ResultText integer_text(int value) {
  ResultText result;
  // The error code is not needed: a 32-bit int takes at most 11 bytes, as in "-2147483648", and
  // the buffer has 64.
  const auto written =
      std::to_chars(result.bytes.data(), result.bytes.data() + result.bytes.size(), value);
  result.size = static_cast<std::size_t>(written.ptr - result.bytes.data());
  return result;
}

// The digits of the chainage, with the plus of a station put in among them.
ResultText chainage_text(double chainage, const TextRules& rules) {
  // Rounding comes before the plus is put in, so a carry is already in the digits: with two
  // decimals 999.996 is "1000.00" by the time station_text sees it.
  const ResultText digits = rules.number(chainage);
  if (rules.station_format == StationFormat::plain) return digits;
  return text_of(station_text(digits.view(), rules.station_format));
}

// The inverse offset, negative on the left under --signed-offset. A right offset is never
// negative, not even -0, so a point on the line is written 0, never -0.
double written_offset(const InversePoint& station, const TextRules& rules) {
  const bool negated = rules.signed_offset && station.side == Side::left;
  return negated ? -station.offset : station.offset;
}

}  // namespace

formats::GisFieldKind field_kind(Computed what, StationFormat station_format) {
  if (what == Computed::chainage && station_format != StationFormat::plain) {
    return formats::GisFieldKind::text;
  }
  return computed_column(what).kind;
}

ResultText column_text(Computed what, const RowResult& result, const TextRules& rules) {
  // There is no default, so that compilers which check switches over enums can point out an
  // enumerator without a case.
  switch (what) {
    case Computed::x: return rules.number(result.x);
    case Computed::y: return rules.number(result.y);
    case Computed::chainage: return chainage_text(result.station.chainage, rules);
    case Computed::offset: return rules.number(written_offset(result.station, rules));
    case Computed::side: return text_of(result.station.side == Side::left ? "left" : "right");
    case Computed::region: return integer_text(result.region);
    // A missing height gives an empty text, which column_value turns into NaN.
    case Computed::height: return result.height ? rules.number(*result.height) : ResultText{};
    case Computed::dz: return result.dz ? rules.number(*result.dz) : ResultText{};
    case Computed::design_x: return rules.number(result.x);
    case Computed::design_y: return rules.number(result.y);
    case Computed::dx: return rules.number(result.staked.dx);
    case Computed::dy: return rules.number(result.staked.dy);
    case Computed::d_plan: return rules.number(result.staked.d_plan);
    case Computed::d_chainage: return rules.number(result.staked.d_chainage);
    case Computed::d_offset: return rules.number(result.staked.d_offset);
    case Computed::within:
      if (!result.staked.within) return {};
      return text_of(*result.staked.within ? "yes" : "no");
  }
  return {};
}

double column_value(Computed what, std::string_view text) {
  // This must come before the switch: read_number refuses an empty text, and the field would then
  // get 0 instead of no value.
  if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
  double value = 0;
  switch (computed_column(what).kind) {
    // read_number returns a reason on failure and nothing on success, so the if is taken when the
    // text is no number: "1+234.57" gives 0, "1076.00" gives 1076.
    case formats::GisFieldKind::real:
      // A station's plus is no number: its field is text, and the value is not used.
      if (read_number(text, value)) return 0;
      return value;
    case formats::GisFieldKind::integer: {
      int integer = 0;
      std::from_chars(text.data(), text.data() + text.size(), integer);
      return integer;
    }
    case formats::GisFieldKind::text: return 0;
  }
  return 0;
}

}  // namespace offset_survey::batch
