// The alignment each row of a book is computed along: the one its `alignment` field names,
// else the one --alignment-name names, else the file's only one; with its stationing under
// the run's scale factor, and its design profile (chosen before: batch/profiles.h).
#ifndef OFFSET_SURVEY_BATCH_ALIGNMENT_LOOKUP_H
#define OFFSET_SURVEY_BATCH_ALIGNMENT_LOOKUP_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/stationing.h"

namespace offset_survey::batch {

// An alignment ready for rows: its definition and its stations.
struct Route {
  const formats::AlignmentDefinition* definition = nullptr;
  const Stationing* stationing = nullptr;
  std::size_t index = 0;  // in the file
  // The design profile that gives the rows their heights; none where it has none.
  const VerticalProfile* profile = nullptr;
};

class AlignmentLookup {
 public:
  // `name`: --alignment-name, where given. `scale`: ground to grid, > 0.
  AlignmentLookup(formats::AlignmentFile file, std::optional<std::string> name, Ext scale);

  // Why a book whose rows name no alignment of their own (no `alignment` column) cannot be
  // computed, or nothing: --alignment-name names none of the file's, or the file holds
  // several and nothing says which.
  std::optional<std::string> refusal(bool rows_name_one) const;

  // Whether a row's stations may need a region: some alignment a row can use has equations.
  bool has_equations(bool rows_name_one) const;
  // Whether rows get heights: some alignment a row can use has a design profile.
  bool has_profiles(bool rows_name_one) const;

  // The route for a row whose `alignment` field is `field` (blanks trimmed; empty where the
  // book has no such column or the field is empty), or the row's error.
  std::variant<Route, std::string> route(std::string_view field) const;

  formats::LinearUnit unit() const { return file_.unit; }
  const formats::AlignmentFile& file() const { return file_; }

 private:
  std::optional<std::size_t> find(std::string_view name) const;
  std::optional<std::size_t> chosen() const;  // by --alignment-name or as the only one
  std::string names() const;

  formats::AlignmentFile file_;
  std::optional<std::string> name_;
  std::vector<Stationing> stationings_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_ALIGNMENT_LOOKUP_H
