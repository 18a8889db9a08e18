// Which design profile gives each alignment its heights: the alignment file's own, or with
// --profile those of a file of their own; among several, the one --profile-name names. Once
// chosen, each alignment holds the one profile its rows use, or none.
//
// A LandXML --profile file gives an alignment the profiles of its alignment of the same
// name, else every profile it holds; a CSV of vertices gives its one profile to the
// alignment the run uses, which must be told where the alignment file has several.
#ifndef OFFSET_SURVEY_BATCH_PROFILES_H
#define OFFSET_SURVEY_BATCH_PROFILES_H

#include <optional>

#include "batch/options.h"
#include "formats/alignment_file.h"

namespace offset_survey::batch {

// `file`'s alignments with their profiles chosen, or a status (2) with its message said.
std::optional<int> choose_profiles(const Options& options, formats::AlignmentFile& file);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_PROFILES_H
