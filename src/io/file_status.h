// What the programs ask of a descriptor or a path before they use it: whether a person is
// typing at it, how large a file is, whether a file is there at all.
#ifndef OFFSET_SURVEY_IO_FILE_STATUS_H
#define OFFSET_SURVEY_IO_FILE_STATUS_H

#include <cstdint>
#include <optional>
#include <string>

namespace offset_survey::io {

// Whether `fd` is a terminal.
bool is_terminal(int fd);

// The size of the regular file open as `fd`; nothing for a pipe, a device or a failure.
std::optional<std::uint64_t> regular_file_size(int fd);

// Whether something is at `path` (links followed).
bool exists(const std::string& path);

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_FILE_STATUS_H
