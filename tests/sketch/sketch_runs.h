// Runs of the field-book program that draw a sketch, and counting what the SVG holds.
#ifndef OFFSET_SURVEY_TESTS_SKETCH_SKETCH_RUNS_H
#define OFFSET_SURVEY_TESTS_SKETCH_SKETCH_RUNS_H

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program_run.h"

namespace offset_survey::testing {

// Given two minutes, not the usual twenty seconds: a sketch of a million points takes a
// while under the sanitizers.
inline ProgramRun run_sketch(std::vector<std::string> arguments, std::string input = {}) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = std::move(arguments);
  options.input_pieces = {std::move(input)};
  options.time_limit = std::chrono::seconds(120);
  return run_program(options);
}

// How many times `part` occurs in `text`, overlapping occurrences included.
inline std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_SKETCH_SKETCH_RUNS_H
