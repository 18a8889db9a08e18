/*
 * Computes one row of a book on its base line, in the direction the options choose. compute()
 * first has base_line_of() settle the base line, from the row's own fields or from --base, with
 * its length filled in. The forward way then works from the prepared base line, the inverse way
 * from the plain one left in result.base, so neither can run before that step. A fault ends the
 * row at the first step that finds it.
 */
#include "batch/base_line_rows.h"

#include <cmath>

#include "batch/field_readers.h"
#include "geometry/inverse_point.h"
#include "io/ascii.h"

namespace offset_survey::batch {

using formats::CsvRow;

// A length column alone rules the shortcut out, since a row on --base's coordinates may still
// bring its own measured length. The options are kept by reference, so they must outlive this
// object.
BaseLineRows::BaseLineRows(RowFields& fields, const Options& options, Messages& messages)
    : fields_(fields),
      options_(options),
      base_lines_(options.tolerance, options.scale_factor.value_or(1), messages),
      only_option_base_(!fields.layout().has_base_columns() && fields.layout().length == kAbsent &&
                        options.base.has_value()) {}

bool BaseLineRows::compute(const CsvRow& row, RowResult& result) {
  const PreparedBaseLine* prepared = base_line_of(row, result.base);
  if (prepared == nullptr) return false;
  return options_.inverse ? compute_inverse(row, result) : compute_forward(row, *prepared, result);
}

// The row's base line ready for its points, or null where a fault in it has been said. The
// lookup keeps the last base line it made ready, so --base's stays where the book has nothing
// else.
const PreparedBaseLine* BaseLineRows::base_line_of(const CsvRow& row, BaseLine& base) {
  if (option_base_ != nullptr) {
    // The inverse computation reads result.base, so the copy is needed even though the prepared
    // base line is at hand.
    base = option_base_line_;
    return option_base_;
  }
  bool measured = false;
  if (!read_base_line(row, base, measured)) return nullptr;
  const PreparedBaseLine& prepared = base_lines_.use(base, measured, row.line());
  // The pointer leads into the lookup, which overwrites its prepared base line when another one
  // comes. It may be kept only because no row of such a book can bring another. The copy is taken
  // after use(), which fills in a length that was not measured.
  if (only_option_base_) {
    option_base_line_ = base;
    option_base_ = &prepared;
  }
  return &prepared;
}

// The row's own base line where any of its fields has one, else --base's.
bool BaseLineRows::read_base_line(const CsvRow& row, BaseLine& base, bool& measured) {
  const HeaderLayout& layout = fields_.layout();
  bool own_coordinates = false;
  // One filled field is enough to make the base line the row's own: with xa alone filled, all four
  // are still read as numbers, and the row does not fall back to --base.
  if (layout.has_base_columns()) {
    for (const std::size_t index : layout.base_columns) {
      own_coordinates = own_coordinates || !io::trim_blanks(row[index]).empty();
    }
  }
  if (own_coordinates) {
    double* const targets[] = {&base.xA, &base.yA, &base.xB, &base.yB};
    for (std::size_t i = 0; i < 4; ++i) {
      if (!fields_.read_field(row, layout.base_columns[i], *targets[i])) return false;
    }
    if (base.xA == base.xB && base.yA == base.yB) {
      return fields_.report(row, "xa, ya, xb, yb", Reason::same_points);
    }
  } else if (options_.base) {
    // The length of 0 only holds the place until read_length() or the lookup sets it.
    base = {options_.base->xA, options_.base->yA, options_.base->xB, options_.base->yB, 0};
  } else {
    return fields_.report(row, "xa, ya, xb, yb", Reason::no_base_line);
  }
  return read_length(row, own_coordinates, base, measured);
}

// The row's measured length, else --base's for a row on --base's base line.
bool BaseLineRows::read_length(const CsvRow& row, bool own_coordinates, BaseLine& base,
                               bool& measured) {
  const std::size_t length = fields_.layout().length;
  if (length != kAbsent && !io::trim_blanks(row[length]).empty()) {
    // The lookup applies the scale factor by way of the length it works out itself, and a measured
    // length would take that length's place.
    if (options_.scale_factor)
      return fields_.report_field(row, length, Reason::length_with_scale_factor);
    if (!fields_.read_field(row, length, base.measuredLengthAB)) return false;
    if (base.measuredLengthAB == 0) return fields_.report_field(row, length, Reason::length_zero);
    if (const auto problem = length_problem(base.measuredLengthAB)) {
      return fields_.report_field(row, length, *problem);
    }
    // `measured` tells the lookup to keep this length and to check it against the coordinates;
    // left false, the lookup puts its own length in.
    measured = true;
  } else if (!own_coordinates && options_.base->measuredLengthAB) {
    // Without own coordinates read_base_line() has gone on only if --base was given, so
    // options_.base is set here. Its length belongs to its own A and B, and is not lent to a row
    // with other points.
    base.measuredLengthAB = *options_.base->measuredLengthAB;
    measured = true;
  }
  return true;
}

bool BaseLineRows::compute_inverse(const CsvRow& row, RowResult& result) {
  const HeaderLayout& layout = fields_.layout();
  if (!fields_.read_field(row, layout.x, result.x) || !fields_.read_field(row, layout.y, result.y))
    return false;
  const InverseResult computed = compute_inverse_point(result.base, result.x, result.y);
  if (computed.trap) return fields_.report(row, "chainage, offset", reason_of(computed.trap->trap));
  result.station = computed.point;
  // The absence of a trap is not enough: an infinite or NaN chainage or offset is refused as well,
  // so that neither is written as a result.
  if (!std::isfinite(result.station.chainage) || !std::isfinite(result.station.offset)) {
    return fields_.report(row, "chainage, offset", Reason::overflow);
  }
  return true;
}

bool BaseLineRows::compute_forward(const CsvRow& row, const PreparedBaseLine& prepared,
                                   RowResult& result) {
  InversePoint& station = result.station;
  if (!fields_.read_chainage(row, station.chainage) ||
      !fields_.read_field(row, fields_.layout().offset, station.offset) ||
      !fields_.read_side_of(row, station)) {
    return false;
  }
  // The side is passed on its own beside the offset, so both must have been read from the row
  // before this call.
  const OffsetResult computed =
      compute_offset_point_from(prepared, station.chainage, station.offset, station.side);
  if (computed.trap) return fields_.report(row, "x, y", reason_of(computed.trap->trap));
  result.x = computed.point.xP;
  result.y = computed.point.yP;
  // Infinite measurements give infinite coordinates without a trap: no point to stake out.
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) {
    return fields_.report(row, "x, y", Reason::overflow);
  }
  return true;
}

}  // namespace offset_survey::batch
