// The error report's text and how a failed run ends.
#include "console/error_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

#include "console/output_buffer.h"

namespace offset_survey::error_report_test {
namespace {

TEST(ErrorReport, FormatsEveryKind) {
  struct Case {
    Failure failure;
    const char* report;
  };
  const Case cases[] = {
      {{FailureKind::input_output, IoError::program(IoError::kInvalidNumericInput), nullptr},
       "Exception EInOutError in module offset-survey at 0000ABCD.\r\nInvalid numeric "
       "input.\r\n\r\n"},
      {{FailureKind::input_output, IoError::system(EPIPE), nullptr},
       "Exception EInOutError in module offset-survey at 0000ABCD.\r\nI/O error 32.\r\n\r\n"},
      {{FailureKind::zero_divide, {}, nullptr},
       "Exception EZeroDivide in module offset-survey at 0000ABCD.\r\nFloating point division by "
       "zero.\r\n\r\n"},
      {{FailureKind::invalid_operation, {}, nullptr},
       "Exception EInvalidOp in module offset-survey at 0000ABCD.\r\nInvalid floating point "
       "operation.\r\n\r\n"},
      {{FailureKind::overflow, {}, nullptr},
       "Exception EOverflow in module offset-survey at 0000ABCD.\r\nFloating point "
       "overflow.\r\n\r\n"},
      {{FailureKind::out_of_memory, {}, nullptr},
       "Exception EOutOfMemory in module offset-survey at 0000ABCD.\r\nOut of memory.\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(format_report(c.failure, "offset-survey", 0xABCD).view(), c.report);
  }
}

TEST(ErrorReport, WritesTheLocationAsEightUpperCaseHexDigits) {
  const Failure failure{FailureKind::overflow, {}, nullptr};
  EXPECT_EQ(format_report(failure, "m", 0).view().substr(0, 35),
            "Exception EOverflow in module m at ");
  EXPECT_EQ(format_report(failure, "m", 0).view().substr(35, 9), "00000000.");
  EXPECT_EQ(format_report(failure, "m", 0xFEDCBA98).view().substr(35, 9), "FEDCBA98.");
  // A module name keeps its bytes as they are.
  EXPECT_EQ(format_report(failure, "r\xe9sum\xe9", 1).view().substr(0, 40),
            "Exception EOverflow in module r\xe9sum\xe9 at ");
}

TEST(ErrorReport, LocationIsAnOffsetIntoTheProgramImage) {
  const auto here = reinterpret_cast<const void*>(&format_report);
  EXPECT_GT(image_offset(here), 0u);
  EXPECT_LT(image_offset(here), 64u << 20);
}

class MemorySink final : public io::ByteSink {
 public:
  io::SinkKind probe() override { return io::SinkKind::other; }
  int write(std::span<const char>) override { return error; }
  int error = 0;
};

using ErrorReportDeathTest = ::testing::Test;

TEST(ErrorReportDeathTest, EndsTheRunWithTheReportAndStatusOne) {
  EXPECT_EXIT(end_run_with({FailureKind::overflow, {}, nullptr}), ::testing::ExitedWithCode(1),
              "^Exception EOverflow in module console_tests at [0-9A-F]{8}\\.\r\nFloating point "
              "overflow\\.\r\n\r\n$");
}

TEST(ErrorReportDeathTest, AFailedWriteOfTheHeldOutputIsReportedInstead) {
  EXPECT_EXIT(
      {
        MemorySink sink;
        sink.error = EIO;
        PendingIoError pending;
        OutputBuffer out(sink, pending);
        put_error_report_in_place(out, pending);
        out.text("held");
        end_run_with({FailureKind::zero_divide, {}, nullptr});
      },
      ::testing::ExitedWithCode(1),
      "^Exception EInOutError in module console_tests at [0-9A-F]{8}\\.\r\nI/O error 5\\.\r\n");
}

// AddressSanitizer refuses an allocation this size with a report of its own instead of
// calling the new-handler. GCC says it is on by __SANITIZE_ADDRESS__, Clang by __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OFFSET_SURVEY_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(OFFSET_SURVEY_ADDRESS_SANITIZER)
TEST(ErrorReportDeathTest, MemoryExhaustionEndsTheRunWithTheReport) {
  EXPECT_EXIT(
      {
        MemorySink sink;
        PendingIoError pending;
        OutputBuffer out(sink, pending);
        put_error_report_in_place(out, pending);
        // A direct call of the allocation function, not a new-expression: a compiler may
        // leave out a new-expression whose memory is never needed (Clang does), but not a
        // call. The size is hidden from it too, and the result kept where it must be stored.
        volatile std::size_t huge = std::size_t{1} << 62;
        void* volatile never = ::operator new(huge);
        static_cast<void>(never);
      },
      ::testing::ExitedWithCode(1),
      "^Exception EOutOfMemory in module console_tests at [0-9A-F]{8}\\.\r\nOut of memory\\.\r\n");
}
#endif

}  // namespace
}  // namespace offset_survey::error_report_test
