// The whole conversation of one run, from the first question to the closing pause:
// base line, number of points, then for each point its chainage, offset and side and its
// computed coordinates. Every statement is followed by the I/O check.
#ifndef OFFSET_SURVEY_CONSOLE_DIALOGUE_H
#define OFFSET_SURVEY_CONSOLE_DIALOGUE_H

#include <optional>
#include <string_view>

#include "console/answer_reader.h"
#include "console/error_report.h"
#include "console/output_buffer.h"

namespace offset_survey {

class Dialogue {
 public:
  Dialogue(AnswerReader& in, OutputBuffer& out, PendingIoError& pending)
      : in_(in), out_(out), pending_(pending) {}

  // Runs to the normal end, the held output written. Returns the failure that ended the
  // run instead, with the output up to it still held.
  std::optional<Failure> run();

 private:
  // Each statement returns false once it has failed; `failure_` then says how. They are
  // never inlined, so the I/O check's location names the statement that ran it.
  bool line(std::string_view text);
  bool numbered_line(std::string_view before, unsigned n, std::string_view after);
  bool numbered_line(std::string_view before, unsigned n, std::string_view middle,
                     std::string_view after);
  bool blank_lines(int count);
  bool result_line(std::string_view label, double value);
  bool read_real(double& value);
  bool read_count(unsigned& point_count);
  bool read_side(Side& side);
  bool wait_for_enter();
  bool finish();
  bool io_check(const void* where);

  AnswerReader& in_;
  OutputBuffer& out_;
  PendingIoError& pending_;
  Failure failure_;
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_CONSOLE_DIALOGUE_H
