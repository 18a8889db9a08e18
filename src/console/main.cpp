// offset-survey: plane coordinates of points surveyed by the offset method from a base line.
// Asks on standard output, reads answers from standard input, reports a failure on
// standard error; exit status 0 after a normal end, 1 after a failure.
#include <csignal>

#include "console/answer_reader.h"
#include "console/dialogue.h"
#include "console/error_report.h"
#include "console/output_buffer.h"
#include "geometry/fp_env.h"
#include "io/standard_streams.h"

int main() {
  using namespace offset_survey;
  fp::set_run_environment();
  // A reader that went away is a write failure to report ("I/O error 32"), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);

  static io::StandardInput standard_input;
  static io::StandardOutput standard_output;
  static PendingIoError pending;
  static OutputBuffer out(standard_output, pending);
  static AnswerReader in(standard_input, pending);
  put_error_report_in_place(out, pending);

  Dialogue dialogue(in, out, pending);
  if (const auto failure = dialogue.run()) end_run_with(*failure);
  standard_input.give_back(in.unconsumed());
  return 0;
}
