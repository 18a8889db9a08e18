// Runs the built offset-survey binary as a script would: given bytes on standard input,
// standard output and standard error captured, the exit status returned.
#ifndef OFFSET_SURVEY_TESTS_CLI_PROGRAM_RUN_H
#define OFFSET_SURVEY_TESTS_CLI_PROGRAM_RUN_H

#include <string>
#include <string_view>
#include <vector>

namespace offset_survey::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;       // exit status, or -1 when a signal ended it
  int signal = 0;        // the signal that ended it, if one did
};

// How the standard streams are connected for one run.
struct RunOptions {
  // Standard input: these bytes through a pipe, written in these pieces (each piece is one
  // write, with a short pause in between so that each arrives as a read of its own).
  std::vector<std::string> input_pieces;
  bool close_stdin = false;            // descriptor 0 closed
  std::string stdin_path;              // or opened from this path instead of a pipe
  bool close_stdout = false;           // descriptor 1 closed
  std::string stdout_path;             // or opened for writing at this path; output not captured
  std::vector<std::string> arguments;  // given to the program (it ignores them)
};

ProgramRun run_program(std::string_view input);
ProgramRun run_program(const RunOptions& options);

// The error report's three lines, with the eight hex digits of the location checked by
// pattern: true when `err` is the report for `class_name` and `message`.
bool is_report(std::string_view err, std::string_view class_name, std::string_view message);

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_CLI_PROGRAM_RUN_H
