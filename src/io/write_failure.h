// What a failed write of a file means to the user, in the words every writer of the
// programs' files uses for it.
#ifndef OFFSET_SURVEY_IO_WRITE_FAILURE_H
#define OFFSET_SURVEY_IO_WRITE_FAILURE_H

#include <string>

namespace offset_survey::io {

// The failure of `error`, with the system's own words for it:
//   ENOSPC -> "the disk is full (No space left on device)"
std::string write_failure_text(int error);

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_WRITE_FAILURE_H
