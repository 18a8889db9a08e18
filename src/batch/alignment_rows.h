// Rows along an alignment: forward, its chainage (in its region) and offset to the point;
// inverse, the point to the chainage, region and offset of its nearest point on the
// alignment. The scale factor turns the book's ground distances into the alignment's grid
// distances: the stationing scales the chainages, the offsets are scaled here.
#ifndef OFFSET_SURVEY_BATCH_ALIGNMENT_ROWS_H
#define OFFSET_SURVEY_BATCH_ALIGNMENT_ROWS_H

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/alignment_lookup.h"
#include "batch/options.h"
#include "batch/row_computer.h"
#include "batch/row_fields.h"

namespace offset_survey::batch {

class AlignmentRows final : public RowComputer {
 public:
  AlignmentRows(RowFields& fields, const Options& options, const AlignmentLookup& alignments,
                Messages& messages)
      : fields_(fields),
        options_(options),
        alignments_(alignments),
        messages_(messages),
        scale_(options.scale_factor.value_or(1)) {}

  bool compute(const formats::CsvRow& row, RowResult& result) override;
  // The rows beyond the design profile, counted; as staked, the summary of the check.
  bool end() override;

 private:
  std::size_t& hint_for(const Route& route);
  bool forward(const formats::CsvRow& row, RowResult& result);
  std::string by_how_much(Ext by) const;
  std::optional<Ext> beyond_ends(const formats::CsvRow& row, const StationFault& fault,
                                 const Stationing& stations, Ext station,
                                 std::optional<int> region);
  bool refuse_beyond(const formats::CsvRow& row,
                     const std::variant<AlignmentFoot, FootProblem>& foot, bool start, Ext length);
  bool inverse(const formats::CsvRow& row, RowResult& result, bool with_heights = true);
  bool as_staked(const formats::CsvRow& row, RowResult& result);
  void judge(RowResult& result);
  void say_summary();
  bool read_region(const formats::CsvRow& row, std::optional<int>& region);
  bool heights(const formats::CsvRow& row, RowResult& result);

  RowFields& fields_;
  const Options& options_;
  const AlignmentLookup& alignments_;
  Messages& messages_;
  Ext scale_;  // grid over ground: the scale factor, 1 where none is given
  // For each alignment, the part the last inverse point was found on: rows in order along
  // it start their search there.
  std::vector<std::size_t> hints_;
  std::size_t profile_hint_ = 0;  // likewise, the profile's piece of the row before
  std::int64_t beyond_profile_ = 0;
  // As staked: the rows checked, those outside the tolerance, and the largest differences.
  struct StakeSummary {
    std::int64_t checked = 0;
    std::int64_t outside = 0;
    double largest_plan = 0;
    std::optional<double> largest_dz;    // the largest in size, with its sign
    std::int64_t unchecked_heights = 0;  // with a height tolerance, rows without a z
  } summary_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_ALIGNMENT_ROWS_H
