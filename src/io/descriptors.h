// The read and write loops of both programs: every byte either of them reads from or writes
// to a descriptor passes through these two functions, so that both follow one rule for the
// cases a plain read(2) or write(2) leaves to its caller.
#ifndef OFFSET_SURVEY_IO_DESCRIPTORS_H
#define OFFSET_SURVEY_IO_DESCRIPTORS_H

#include <span>

namespace offset_survey::io {

// Like read(2) on `fd`: the number of bytes placed in `into` (> 0), 0 at the end of the
// input, or minus the system's error number. A read interrupted by a signal is retried.
long read_some(int fd, std::span<char> into);

// Writes all of `bytes` to `fd`: 0, or the system's error number of the write that failed.
// A write the system takes only in part is followed by another for the rest, and one
// interrupted by a signal is retried, so no accepted byte is lost. A write that takes
// nothing of a non-empty buffer, which a device may do but never a file, pipe or terminal,
// is a failure (EIO): retrying it could wait for ever.
int write_all(int fd, std::span<const char> bytes);

// Standard error, where both programs say what went wrong: `bytes` whole, its failure
// ignored, as nowhere is left to report it. Async-signal-safe; allocates nothing.
void write_message(std::span<const char> bytes);

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_DESCRIPTORS_H
