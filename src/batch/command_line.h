// The command line of offset-survey-batch, read with CLI11 into the run's Options.
#ifndef OFFSET_SURVEY_BATCH_COMMAND_LINE_H
#define OFFSET_SURVEY_BATCH_COMMAND_LINE_H

#include <optional>
#include <string_view>

#include "batch/options.h"

namespace offset_survey::batch {

// The exit statuses: every row computed; some row reported; the run could not be made.
inline constexpr int kComplete = 0;
inline constexpr int kRowsFailed = 1;
inline constexpr int kCannotRun = 2;

// Says `text` on standard error and gives the status of a run that cannot be made.
int cannot_run(std::string_view text);

// The command line into `options`; an exit status when the run ends here: --help or
// --version written (0), or an option that cannot be used, said on standard error (2).
std::optional<int> read_command_line(int argc, char** argv, Options& options);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_COMMAND_LINE_H
