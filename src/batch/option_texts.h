// The option values the command line gives as text, and which options it gives at all, read
// into the run's Options once CLI11 has taken them: each value's own rules, and the options
// that cannot be used together or without another.
#ifndef OFFSET_SURVEY_BATCH_OPTION_TEXTS_H
#define OFFSET_SURVEY_BATCH_OPTION_TEXTS_H

#include <optional>
#include <string>

#include "batch/options.h"
#include "batch/run_plan.h"

namespace offset_survey::batch {

// Which options the command line names, whatever their values.
struct GivenOptions {
  bool alignment = false;
  bool alignment_name = false;
  bool alignment_layer = false;
  bool layer = false;
  bool crs = false;
  bool format = false;
  bool perpendiculars = false;
  bool scale_factor = false;
  bool profile = false;
  bool profile_name = false;
  bool crossfall = false;
  bool stake_tolerance = false;
  bool extend_ends = false;
  bool every = false;
  bool key_points = false;
  bool offsets = false;
};

struct OptionTexts {
  std::string base;
  std::string delimiter = ",";
  std::string columns;
  std::string tolerance = "1:1000";
  std::string scale_factor;
  std::string station_format = "plain";
  std::string alignment_name;
  std::string profile_name;
  std::string crossfall;
  std::string stake_tolerance;
  std::string every;
  std::string offsets;
  GivenOptions given;
};

// `texts` read into `options`, which holds what CLI11 read itself, and the run's `plan` made
// from them; an exit status (2) where an option cannot be used, said on standard error.
//   --alignment-name road without --alignment -> 2, "--alignment-name: give the alignment
//   file with --alignment"
std::optional<int> read_option_texts(const OptionTexts& texts, Options& options, RunPlan& plan);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_OPTION_TEXTS_H
