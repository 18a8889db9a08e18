/*
 * Wraps read(2) and write(2) so that a failure comes back as a return value, negative from reading
 * and positive from writing.
 */
#include "io/descriptors.h"

#include <unistd.h>

#include <cerrno>

namespace offset_survey::io {

long read_some(int fd, std::span<char> into) {
  for (;;) {
    const ssize_t got = ::read(fd, into.data(), into.size());
    // Zero bytes also returns here, so an empty `into` looks like the end of the input.
    if (got >= 0) return got;
    if (errno != EINTR) return -errno;
  }
}

int write_all(int fd, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return 0;
}

void write_message(std::span<const char> bytes) { (void)write_all(STDERR_FILENO, bytes); }

}  // namespace offset_survey::io
