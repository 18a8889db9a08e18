// Runs the built offset-survey binary as a script would: given bytes on standard input,
// standard output and standard error captured, the exit status returned. InteractiveRun
// drives it step by step instead, as a person at a terminal does.
#ifndef OFFSET_SURVEY_TESTS_CLI_PROGRAM_RUN_H
#define OFFSET_SURVEY_TESTS_CLI_PROGRAM_RUN_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace offset_survey::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;         // exit status, or -1 when a signal ended it
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // it outlived its time limit and was killed
};

// How the standard streams are connected for one run.
struct RunOptions {
  // Standard input: these bytes through a pipe, written in these pieces (each piece is one
  // write, with a short pause in between so that each arrives as a read of its own).
  std::vector<std::string> input_pieces;
  // After the last piece the pipe stays open until the program ends, so a program that
  // waits for more input runs into the time limit instead of seeing the end of the input.
  bool hold_input_open = false;
  bool close_stdin = false;            // descriptor 0 closed
  std::string stdin_path;              // or opened from this path instead of a pipe
  bool close_stdout = false;           // descriptor 1 closed
  std::string stdout_path;             // or opened for writing at this path; output not captured
  std::string binary;                  // the program to run; empty: offset-survey
  std::vector<std::string> arguments;  // given to the program (the dialogue ignores them)
  // A program still running after this long is killed (ProgramRun::timed_out), so that no
  // test can hang; generous enough for a sanitizer build on a busy machine.
  std::chrono::milliseconds time_limit{20'000};
  // Called in the child once descriptors 0, 1 and 2 are in place, just before the program
  // starts: for what the options above cannot set up (a descriptor of the test's own at 0
  // or 1, a resource limit, a signal disposition). Only async-signal-safe calls belong here.
  std::function<void()> before_exec;
};

ProgramRun run_program(std::string_view input);
ProgramRun run_program(const RunOptions& options);

// The error report's three lines, with the eight hex digits of the location checked by
// pattern: true when `err` is the report for `class_name` and `message`.
bool is_report(std::string_view err, std::string_view class_name, std::string_view message);

// For EXPECT_TRUE: the run ended normally, with standard output exactly `out`, standard
// error empty and exit status 0.
::testing::AssertionResult ended_normally(const ProgramRun& run, std::string_view out);
// For EXPECT_TRUE: the run wrote exactly `out`, then the report for `class_name` and
// `message` on standard error, and ended with exit status 1.
::testing::AssertionResult ended_with_report(const ProgramRun& run, std::string_view out,
                                             std::string_view class_name, std::string_view message);

// What standard input and output of an interactive run are connected to; standard error
// is always a pipe of its own.
enum class Console {
  // Both on one pseudo-terminal with line editing, CR-to-LF on input and Ctrl-C as an
  // interrupt, as a person's terminal has them, but with no echo and no output processing,
  // so that what arrives is exactly the bytes the program wrote.
  terminal,
  // Each on a pipe.
  pipes,
};

// The program started and left running; the test types answers and watches what arrives.
// Every wait has a limit, and the destructor kills a program still running.
class InteractiveRun {
 public:
  // `binary` empty: offset-survey.
  explicit InteractiveRun(Console console, const std::string& binary = {},
                          const std::vector<std::string>& arguments = {});
  ~InteractiveRun();
  InteractiveRun(const InteractiveRun&) = delete;
  InteractiveRun& operator=(const InteractiveRun&) = delete;

  pid_t pid() const { return pid_; }

  // Sends bytes to standard input (on the terminal, as keys: "\r" is Enter, "\x03" Ctrl-C).
  // Returns once they are all taken, so keep them short: a pipe holds 64 KiB, a terminal
  // line 4 KiB.
  void type(std::string_view bytes);
  // Closes the writing end of standard input (pipes only).
  void end_input();

  // Reads standard output until `length` bytes have arrived in all, the output ends, or
  // `limit` passes; returns everything that has arrived so far.
  const std::string& output_until(std::size_t length,
                                  std::chrono::milliseconds limit = std::chrono::seconds(10));
  // True when any byte arrives on standard output within `wait`.
  bool output_arrives_within(std::chrono::milliseconds wait);

  // Waits for the program to end (killing it after `limit`): all of standard output,
  // standard error and how it ended.
  ProgramRun finish(std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  // One wait for output of at most `timeout_ms`: false when nothing came in time or the
  // output has ended.
  bool read_some_output(int timeout_ms);

  pid_t pid_ = -1;
  bool reaped_ = false;
  int input_fd_ = -1;
  int output_fd_ = -1;  // on the terminal the same descriptor as input_fd_
  int error_fd_ = -1;
  bool terminal_ = false;
  std::string out_;
  std::string err_;
};

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_CLI_PROGRAM_RUN_H
