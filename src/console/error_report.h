// How a failed run ends: the held output first, then one report on standard error,
//   "Exception EInOutError in module offset-survey at 0000A1B2.\r\nInvalid numeric input.\r\n\r\n"
// then exit status 1. Put in place at start-up, so that any failure, including one no step
// foresees (memory exhausted), ends the run this way.
#ifndef OFFSET_SURVEY_CONSOLE_ERROR_REPORT_H
#define OFFSET_SURVEY_CONSOLE_ERROR_REPORT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/io_error.h"
#include "geometry/fp_env.h"

namespace offset_survey {

class OutputBuffer;

enum class FailureKind { input_output, zero_divide, invalid_operation, overflow, out_of_memory };

struct Failure {
  FailureKind kind = FailureKind::input_output;
  IoError io;                   // for input_output only
  const void* where = nullptr;  // the code that detected the failure
};

Failure failure_from_trap(const fp::TrapSite& trap);

// "EInOutError", "EZeroDivide", "EInvalidOp", "EOverflow", "EOutOfMemory".
std::string_view class_name(FailureKind kind);

// The failure's offset from the start of the program's image, as the report shows it.
std::uint32_t image_offset(const void* where);

// The report's whole text for `module` (the program's file name); `location` is written as
// eight upper-case hex digits. The message gets a full stop unless it ends with one.
struct ReportText {
  std::array<char, 512> bytes{};
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};
ReportText format_report(const Failure& failure, std::string_view module, std::uint32_t location);

// Start-up: remembers the output buffer whose held bytes precede any report, and makes
// memory exhaustion end the run with the report.
void put_error_report_in_place(OutputBuffer& held_output, PendingIoError& pending);

// Writes the held output (a failure of that write is reported instead), the report with the
// running executable's file name, and ends the process with status 1.
[[noreturn]] void end_run_with(Failure failure);

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_CONSOLE_ERROR_REPORT_H
