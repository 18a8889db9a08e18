/*
 * Answers each question with one system call, whose failure becomes the plain answer: false, or no
 * size.
 */
#include "io/file_status.h"

#include <sys/stat.h>
#include <unistd.h>

namespace offset_survey::io {

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

std::optional<std::uint64_t> regular_file_size(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

// A link whose target is gone counts as absent.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace offset_survey::io
