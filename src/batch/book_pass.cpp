#include "batch/book_pass.h"

#include <cmath>
#include <string>

#include "batch/field_readers.h"
#include "batch/station_text.h"
#include "formats/csv/csv_fields.h"
#include "io/ascii.h"
#include "numbers/result_format.h"

namespace offset_survey::batch {

using formats::CsvRow;

namespace {

// Whether the header names a column `name` (in lower case), in any case and blanks aside.
bool names_a_column(const CsvRow& header, std::string_view name) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (io::equals_ignoring_case(io::trim_blanks(header[i]), name)) return true;
  }
  return false;
}

}  // namespace

BookPass::BookPass(const Options& options, io::BufferedWriter& out, Messages& messages,
                   PointObserver* observer, const AlignmentLookup* alignments, ResultTable* table)
    : options_(options),
      out_(out),
      messages_(messages),
      observer_(observer),
      alignments_(alignments),
      table_(table),
      scale_(options.scale_factor.value_or(1)),
      base_lines_(options.tolerance, options.scale_factor.value_or(1), messages) {}

bool BookPass::row(const CsvRow& row) {
  // A line of nothing but blanks is no row, before the header too.
  if (row.blank()) return true;
  if (!layout_) return header(row);
  // A table that failed ends the pass, --keep-going or not: it is the output that is lost.
  return compute_row(row) || (!fatal_ && fail_row());
}

bool BookPass::malformed(std::int64_t line, formats::CsvProblem problem) {
  const std::string_view what = message(reason_of(problem));
  if (!layout_) return fail_book(line, std::string(what) + " in the header");
  messages_.at_line(line, what);
  return fail_row();
}

bool BookPass::fail_row() {
  failed_ = true;
  return options_.keep_going;
}

bool BookPass::fail_book(std::int64_t line, std::string_view text) {
  messages_.at_line(line, text);
  fatal_ = true;
  return false;
}

PassEnd BookPass::end() {
  if (!layout_ && !fatal_) fail_book(1, message(Reason::empty_book));
  if (fatal_) return PassEnd::fatal;
  return failed_ ? PassEnd::rows_failed : PassEnd::complete;
}

// ---- The header ----

bool BookPass::header(const CsvRow& row) {
  if (row.any_cut()) return fail_book(row.line(), message(Reason::header_too_long));
  // Whether the rows name their alignments is known only from the header, and with it
  // whether one can be chosen for them and whether their chainages may need a region.
  const bool rows_name_one = alignments_ != nullptr && names_a_column(row, "alignment");
  const bool with_region = alignments_ != nullptr && alignments_->has_equations(rows_name_one);
  auto layout = read_header_layout(row, options_, with_region);
  if (const auto* problem = std::get_if<std::string>(&layout)) {
    return fail_book(row.line(), *problem);
  }
  layout_ = std::move(std::get<HeaderLayout>(layout));
  if (alignments_ != nullptr) {
    if (const auto refusal = alignments_->refusal(layout_->alignment != kAbsent)) {
      return fail_book(row.line(), *refusal);
    }
  }
  if (table_ == nullptr) {
    write_header();
  } else if (!table_columns()) {
    fatal_ = true;
  }
  return !fatal_;
}

void BookPass::write_header() {
  bool first = true;
  for (const auto& column : layout_->output) {
    if (!first) out_.put(options_.delimiter);
    first = false;
    formats::put_csv_field(out_, output_name(*layout_, column), options_.delimiter);
  }
  out_.put('\n');
}

// ---- A row ----

bool BookPass::compute_row(const CsvRow& row) {
  // Every field is checked before the first byte of the row is written.
  if (!fields_fit(row)) return false;
  if (alignments_ != nullptr) return compute_along(row);
  BaseLine base;
  bool measured = false;
  if (!read_base_line(row, base, measured)) return false;
  const PreparedBaseLine& prepared = base_lines_.use(base, measured, row.line());
  RowResult result;
  const bool computed = options_.inverse ? compute_inverse(row, base, result)
                                         : compute_forward(row, prepared, result);
  if (!computed) return false;
  return emit(row, base, result);
}

// The computed row out, as CSV or into the table, and to the observer. False only where the
// table failed, which ends the pass.
bool BookPass::emit(const CsvRow& row, const BaseLine& base, const RowResult& result) {
  if (table_ == nullptr) write_row(row, result);
  if (table_ == nullptr && observer_ == nullptr) return true;
  const ComputedPoint point = computed_point(row, base, result);
  if (table_ != nullptr && !table_row(row, result, point)) {
    fatal_ = true;
    return false;
  }
  if (observer_ != nullptr) observer_->point(point);
  return true;
}

ComputedPoint BookPass::computed_point(const CsvRow& row, const BaseLine& base,
                                       const RowResult& result) const {
  const std::size_t point = layout_->point;
  const std::string_view id = point != kAbsent ? row[point] : std::string_view();
  ComputedPoint computed{id, row.line(), base, result.x, result.y};
  if (result.route.definition != nullptr) {
    computed.route = &result.route;
    const auto foot = result.route.definition->alignment.position(result.distance, 0);
    if (foot) {
      computed.foot_x = static_cast<double>(foot->x);
      computed.foot_y = static_cast<double>(foot->y);
    }
  }
  return computed;
}

bool BookPass::fields_fit(const CsvRow& row) {
  const std::size_t expected = layout_->field_count;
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

// The row's own base line where any of its fields has one, else --base's.
bool BookPass::read_base_line(const CsvRow& row, BaseLine& base, bool& measured) {
  const HeaderLayout& layout = *layout_;
  bool own_coordinates = false;
  if (layout.has_base_columns()) {
    for (const std::size_t index : layout.base_columns) {
      own_coordinates = own_coordinates || !io::trim_blanks(row[index]).empty();
    }
  }
  if (own_coordinates) {
    double* const targets[] = {&base.xA, &base.yA, &base.xB, &base.yB};
    for (std::size_t i = 0; i < 4; ++i) {
      if (!read_field(row, layout.base_columns[i], *targets[i])) return false;
    }
    if (base.xA == base.xB && base.yA == base.yB) {
      return report(row, "xa, ya, xb, yb", Reason::same_points);
    }
  } else if (options_.base) {
    base = {options_.base->xA, options_.base->yA, options_.base->xB, options_.base->yB, 0};
  } else {
    return report(row, "xa, ya, xb, yb", Reason::no_base_line);
  }
  return read_length(row, own_coordinates, base, measured);
}

// The row's measured length, else --base's for a row on --base's base line.
bool BookPass::read_length(const CsvRow& row, bool own_coordinates, BaseLine& base,
                           bool& measured) {
  const std::size_t length = layout_->length;
  if (length != kAbsent && !io::trim_blanks(row[length]).empty()) {
    if (options_.scale_factor) return report_field(row, length, Reason::length_with_scale_factor);
    if (!read_field(row, length, base.measuredLengthAB)) return false;
    if (base.measuredLengthAB == 0) return report_field(row, length, Reason::length_zero);
    if (const auto problem = length_problem(base.measuredLengthAB)) {
      return report_field(row, length, *problem);
    }
    measured = true;
  } else if (!own_coordinates && options_.base->measuredLengthAB) {
    base.measuredLengthAB = *options_.base->measuredLengthAB;
    measured = true;
  }
  return true;
}

bool BookPass::compute_inverse(const CsvRow& row, const BaseLine& base, RowResult& result) {
  const HeaderLayout& layout = *layout_;
  if (!read_field(row, layout.x, result.x) || !read_field(row, layout.y, result.y)) return false;
  const InverseResult computed = compute_inverse_point(base, result.x, result.y);
  if (computed.trap) return report(row, "chainage, offset", reason_of(computed.trap->trap));
  result.station = computed.point;
  if (!std::isfinite(result.station.chainage) || !std::isfinite(result.station.offset)) {
    return report(row, "chainage, offset", Reason::overflow);
  }
  return true;
}

bool BookPass::compute_forward(const CsvRow& row, const PreparedBaseLine& prepared,
                               RowResult& result) {
  const HeaderLayout& layout = *layout_;
  InversePoint& station = result.station;
  if (!read_chainage(row, station.chainage) || !read_field(row, layout.offset, station.offset) ||
      !read_side_of(row, station)) {
    return false;
  }
  const OffsetResult computed =
      compute_offset_point_from(prepared, station.chainage, station.offset, station.side);
  if (computed.trap) return report(row, "x, y", reason_of(computed.trap->trap));
  result.x = computed.point.xP;
  result.y = computed.point.yP;
  // Infinite measurements give infinite coordinates without a trap: no point to stake out.
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) {
    return report(row, "x, y", Reason::overflow);
  }
  return true;
}

// The side of a point whose offset is read: from the side column, or under --signed-offset
// from the offset's sign, the offset then being its magnitude.
bool BookPass::read_side_of(const CsvRow& row, InversePoint& station) {
  if (options_.signed_offset) {
    // -0 is an offset of zero, which lies on no side: right, as the inverse says of a point on
    // the line, and +0, so that the point is the one that 0 gives.
    station.side = station.offset < 0 ? Side::left : Side::right;
    station.offset = std::fabs(station.offset);
    return true;
  }
  const HeaderLayout& layout = *layout_;
  const auto side = read_side(row[layout.side]);
  if (!side) return report_field(row, layout.side, Reason::not_a_side);
  // The side says where the point lies; a sign as well would say it twice, or against it.
  if (station.offset < 0)
    return report_field(row, layout.offset, Reason::offset_negative_with_side);
  station.side = *side;
  return true;
}

void BookPass::write_row(const CsvRow& row, const RowResult& result) {
  bool first = true;
  for (const auto& column : layout_->output) {
    if (!first) out_.put(options_.delimiter);
    first = false;
    if (!column.computed) {
      if (row.plain(column.input)) {
        out_.put(row[column.input]);
      } else {
        formats::put_csv_field(out_, row[column.input], options_.delimiter);
      }
      continue;
    }
    switch (column.what) {
      case Computed::x: put_number(result.x); break;
      case Computed::y: put_number(result.y); break;
      case Computed::chainage: put_chainage(result.station.chainage); break;
      case Computed::offset: put_number(written_offset(result.station)); break;
      case Computed::side: out_.put(result.station.side == Side::left ? "left" : "right"); break;
      case Computed::region: out_.put(std::to_string(result.region)); break;
    }
  }
  out_.put('\n');
}

ResultText BookPass::number_text(double value) const {
  return options_.shortest ? format_shortest(value) : format_fixed(value, options_.decimals);
}

void BookPass::put_number(double value) { out_.put(number_text(value).view()); }

// The digits of every other number, with the plus of a station put in among them.
void BookPass::put_chainage(double value) {
  if (options_.station_format == StationFormat::plain) return put_number(value);
  out_.put(station_text(number_text(value).view(), options_.station_format));
}

// The inverse offset, negative on the left under --signed-offset. A right offset is never
// negative, not even -0, so a point on the line is written 0, never -0.
double BookPass::written_offset(const InversePoint& station) const {
  const bool negated = options_.signed_offset && station.side == Side::left;
  return negated ? -station.offset : station.offset;
}

// ---- Reading a field, and saying what is wrong ----

bool BookPass::read_field(const CsvRow& row, std::size_t index, double& value) {
  if (const auto reason = read_number(row[index], value)) return report_field(row, index, *reason);
  return true;
}

bool BookPass::read_chainage(const CsvRow& row, double& value) {
  const std::size_t index = layout_->chainage;
  if (const auto reason = read_station(row[index], options_.station_format, value)) {
    return report_field(row, index, *reason);
  }
  return true;
}

bool BookPass::report(const CsvRow& row, std::string_view subject, std::string_view what) {
  messages_.at_line(row.line(), std::string(subject) + ": " + std::string(what));
  return false;
}

bool BookPass::report(const CsvRow& row, std::string_view subject, Reason reason) {
  return report(row, subject, message(reason));
}

bool BookPass::report_field(const CsvRow& row, std::size_t index, Reason reason) {
  return report(row, layout_->shown[index],
                std::string(message(reason)) + ": " + quoted(row[index], row.cut(index)));
}

}  // namespace offset_survey::batch
