// The columns of a field book, as its header names them, and the columns of the output: the
// book's own in their order, then the computed ones, a computed column taking the place of
// an input column of the same name; --columns chooses among them and orders them.
#ifndef OFFSET_SURVEY_BATCH_HEADER_LAYOUT_H
#define OFFSET_SURVEY_BATCH_HEADER_LAYOUT_H

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "batch/computed_columns.h"
#include "batch/options.h"
#include "formats/csv/csv_rows.h"

namespace offset_survey::batch {

inline constexpr std::size_t kAbsent = std::numeric_limits<std::size_t>::max();

struct OutputColumn {
  bool computed = false;
  std::size_t input = 0;  // the book's column, where not computed
  Computed what = Computed::x;
};

struct HeaderLayout {
  std::size_t field_count = 0;
  std::vector<std::string> names;  // as the header writes them, blanks trimmed
  std::vector<std::string> shown;  // the same, escaped for messages
  // Where each known column is, by its name in any case, or kAbsent.
  std::size_t point = kAbsent;
  std::size_t chainage = kAbsent;
  std::size_t offset = kAbsent;
  std::size_t side = kAbsent;
  std::size_t x = kAbsent;
  std::size_t y = kAbsent;
  std::array<std::size_t, 4> base_columns{kAbsent, kAbsent, kAbsent, kAbsent};  // xa ya xb yb
  std::size_t length = kAbsent;
  // Along an alignment: the chainage's region where station equations make it ambiguous,
  // and the row's own alignment, by name.
  std::size_t region = kAbsent;
  std::size_t alignment = kAbsent;
  // With heights: the row's crossfall and its measured height, and the book's own columns
  // that the computed height and its difference take the place of.
  std::size_t crossfall = kAbsent;
  std::size_t z = kAbsent;
  std::size_t height = kAbsent;
  std::size_t dz = kAbsent;
  bool heights = false;  // the rows have heights: the alignment has a design profile
  std::vector<OutputColumn> output;
  // The book's columns that computed ones took the place of, as messages show them.
  std::vector<std::string> replaced;

  bool has_base_columns() const { return base_columns[0] != kAbsent; }
};

// What the alignment adds to the output: inverse, the region where station equations make a
// chainage ambiguous; where it has a design profile, the height and, with a column z, dz.
// The setting-out list's own book (batch/setting_out.h) writes its chainage, offset, side
// and region by the output's rules, as computed values are, and its last column, the kind
// of point, after the computed ones.
struct LayoutExtras {
  bool region = false;
  bool heights = false;
  bool setting_out = false;
};

// The layout `header` gives for a run with `options`, or the message that says why the book
// cannot be read as asked: a column named twice, a missing column, an unknown --columns name.
// Along an alignment (options.alignment) the base-line columns are the book's own, passed
// through; `station` names the chainage; and `extras` adds its columns.
Parsed<HeaderLayout> read_header_layout(const formats::CsvRow& header, const Options& options,
                                        LayoutExtras extras = {});

// An output column's name in the output's header: the book's spelling of its own columns.
std::string output_name(const HeaderLayout& layout, const OutputColumn& column);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_HEADER_LAYOUT_H
