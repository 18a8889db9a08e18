// The files a run writes, told from the files it reads and from each other whatever their
// spelling ("r.csv" and "./r.csv", a hard link): two outputs in one file would leave only
// the last, and an output over an input would destroy what is being read.
#ifndef OFFSET_SURVEY_BATCH_FILE_CLASHES_H
#define OFFSET_SURVEY_BATCH_FILE_CLASHES_H

#include <optional>

#include "batch/options.h"

namespace offset_survey::batch {

// A status, with its message said, where --output, --sketch or --profile-sketch is the book
// (open as `book_fd`, or -1), the alignment file, or another output; nothing where all
// differ.
// Checked before anything is read, so that a clash costs nothing and changes nothing.
std::optional<int> refuse_file_clashes(const Options& options, int book_fd);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_FILE_CLASHES_H
