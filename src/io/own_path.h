// The path of the running program's own file, for the calculator's error report (which
// names the module that failed) and for the field-book program, which finds its GIS module
// beside itself.
#ifndef OFFSET_SURVEY_IO_OWN_PATH_H
#define OFFSET_SURVEY_IO_OWN_PATH_H

#include <span>

namespace offset_survey::io {

// The path /proc/self/exe gives, into `buffer` with a terminating zero after it: its length,
// or minus the system's error number; -ENAMETOOLONG where it does not fit, since a path cut
// short would name another file. Allocates nothing: the error report runs when memory has
// run out.
//   "/usr/bin/offset-survey" into 4096 bytes -> 22
long read_own_path(std::span<char> buffer);

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_OWN_PATH_H
