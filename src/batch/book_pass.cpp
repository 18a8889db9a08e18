#include "batch/book_pass.h"

#include <string>

#include "batch/alignment_rows.h"
#include "batch/base_line_rows.h"
#include "batch/reasons.h"
#include "io/ascii.h"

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

// 'a', 'b' and 'c'
std::string listed(const std::vector<std::string>& names) {
  std::string all;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) all += i + 1 == names.size() ? " and " : ", ";
    all += "'" + names[i] + "'";
  }
  return all;
}

}  // namespace

bool BookPass::row(const CsvRow& row) {
  // A line of nothing but blanks is no row, before the header too.
  if (row.blank()) return true;
  if (!layout_) return header(row);
  // An output that failed ends the pass, --keep-going or not: it is the output that is lost.
  if (compute_row(row)) return true;
  if (fatal_) return false;
  const std::size_t point = layout_->point;
  tell_refused(row.line(),
               point != kAbsent && point < row.size() ? row[point] : std::string_view());
  return fail_row();
}

bool BookPass::malformed(std::int64_t line, formats::CsvProblem problem) {
  const std::string_view what = message(reason_of(problem));
  if (!layout_) return fail_book(line, std::string(what) + " in the header");
  messages_.at_line(line, what);
  tell_refused(line, {});
  return fail_row();
}

void BookPass::tell_refused(std::int64_t line, std::string_view id) {
  if (observer_ == nullptr) return;
  observer_->refused(line, id, messages_.said_at(line));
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
  if (!computer_->end()) failed_ = true;
  return failed_ ? PassEnd::rows_failed : PassEnd::complete;
}

bool BookPass::header(const CsvRow& row) {
  if (row.any_cut()) return fail_book(row.line(), message(Reason::header_too_long));
  // Whether the rows name their alignments is known only from the header, and with it
  // whether one can be chosen for them and whether their chainages may need a region.
  const bool rows_name_one = alignments_ != nullptr && names_a_column(row, "alignment");
  LayoutExtras extras;
  if (alignments_ != nullptr) {
    extras.region = alignments_->has_equations(rows_name_one);
    extras.heights = alignments_->has_profiles(rows_name_one);
  }
  extras.setting_out = options_.setting_out();
  auto layout = read_header_layout(row, options_, extras);
  if (const auto* problem = std::get_if<std::string>(&layout)) {
    return fail_book(row.line(), *problem);
  }
  layout_ = std::move(std::get<HeaderLayout>(layout));
  if (!layout_->replaced.empty()) {
    messages_.at_line(row.line(), "warning: computed values replace the book's own column" +
                                      std::string(layout_->replaced.size() > 1 ? "s " : " ") +
                                      listed(layout_->replaced));
  }
  if (alignments_ != nullptr) {
    if (const auto refusal = alignments_->refusal(layout_->alignment != kAbsent)) {
      return fail_book(row.line(), *refusal);
    }
  }
  fields_.emplace(*layout_, options_, messages_);
  if (alignments_ != nullptr) {
    computer_ = std::make_unique<AlignmentRows>(*fields_, options_, *alignments_, messages_);
  } else {
    computer_ = std::make_unique<BaseLineRows>(*fields_, options_, messages_);
  }
  fatal_ = !writer_.header(*layout_);
  return !fatal_;
}

// Every field is checked before the first byte of the row is written. False where the row
// was reported, or where the writer failed, which ends the pass.
bool BookPass::compute_row(const CsvRow& row) {
  RowResult result;
  if (!fields_->fit(row) || !computer_->compute(row, result)) return false;
  if (!writer_.row(row, result)) {
    fatal_ = true;
    return false;
  }
  if (observer_ != nullptr)
    observer_->point(computed_point(row, *layout_, result, options_.as_staked));
  return true;
}

}  // namespace offset_survey::batch
