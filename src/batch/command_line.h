// The command line of offset-survey-batch, read with CLI11 into the run's Options.
#ifndef OFFSET_SURVEY_BATCH_COMMAND_LINE_H
#define OFFSET_SURVEY_BATCH_COMMAND_LINE_H

#include <optional>
#include <string_view>

#include "batch/messages.h"
#include "batch/options.h"
#include "batch/run_plan.h"

namespace offset_survey::batch {

// The command line into `options`, and the run's `plan` from them; an exit status when the
// run ends here: --help or --version written (0), or an option that cannot be used, said on
// standard error (2).
std::optional<int> read_command_line(int argc, char** argv, Options& options, RunPlan& plan);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_COMMAND_LINE_H
