// Messages of input/output failures: the program's codes and the system's error numbers,
// each with its own message.
#include "console/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace offset_survey::io_error_test {
namespace {

TEST(IoError, EachFailureHasItsOwnMessage) {
  struct Case {
    IoError error;
    const char* message;
  };
  // The expected numbers are those of Linux, where EPIPE is 32 and ENOSPC is 28. Two errors may
  // share one text, as EMFILE and ENFILE do, so a message does not identify its error.
  const Case cases[] = {
      {IoError::program(IoError::kInvalidNumericInput), "Invalid numeric input"},
      {IoError::program(IoError::kNoStandardOutput), "I/O error 105"},
      {IoError::program(IoError::kStandardInputNotReadable), "I/O error 104"},
      {IoError::system(ENOENT), "File not found"},
      {IoError::system(ENOTDIR), "Invalid filename"},
      {IoError::system(EMFILE), "Too many open files"},
      {IoError::system(ENFILE), "Too many open files"},
      {IoError::system(EACCES), "File access denied"},
      {IoError::system(EPERM), "File access denied"},
      // System numbers that coincide with the codes 3, 4, 5 or 106 keep their own number.
      {IoError::system(ESRCH), "I/O error 3"},
      {IoError::system(EINTR), "I/O error 4"},
      {IoError::system(EIO), "I/O error 5"},
      {IoError::system(106), "I/O error 106"},
      {IoError::system(EPIPE), "I/O error 32"},
      {IoError::system(ENOSPC), "I/O error 28"},
      {IoError::system(2147483647), "I/O error 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Room for the longest numbered message here: "I/O error " is 10 characters and 2147483647,
    // the largest 32-bit int, has 10 digits, which makes 20 of the 24.
    std::array<char, 24> scratch{};
    EXPECT_EQ(c.error.message(scratch), c.message);
  }
}

// Only one failure is held, not a queue: the second set() overwrites EIO, so the first take()
// after it gives EPIPE and the next one gives nothing.
TEST(PendingIoError, TakeClearsAndALaterFailureReplaces) {
  PendingIoError pending;
  EXPECT_FALSE(pending.take().failed());
  pending.set(IoError::system(EIO));
  pending.set(IoError::system(EPIPE));
  EXPECT_EQ(pending.take(), IoError::system(EPIPE));
  EXPECT_FALSE(pending.take().failed());
}

}  // namespace
}  // namespace offset_survey::io_error_test
