/*
 * Wraps the system calls on the standard descriptors, retrying interrupted reads and writes and
 * returning errors as numbers rather than through errno.
 */
#include "console/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace offset_survey {

long StandardInput::read(std::span<char> into) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, into.data(), into.size());
    if (got >= 0) return got;
    // Negated so that one result carries a byte count, 0 at end of input, or an error.
    if (errno != EINTR) return -errno;
  }
}

void StandardInput::give_back(std::size_t unconsumed) {
  struct stat status {};
  // Only a regular file can be moved back: with 30 bytes unconsumed, the offset drops by 30 and
  // the next reader sharing it starts there.
  if (unconsumed == 0 || ::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return;
  // A failure leaves the offset where the reads left it, which is all a pipe could offer.
  (void)::lseek(STDIN_FILENO, -static_cast<off_t>(unconsumed), SEEK_CUR);
}

SinkKind StandardOutput::probe() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return SinkKind::unavailable;
  return S_ISCHR(status.st_mode) ? SinkKind::character_device : SinkKind::other;
}

int StandardOutput::write(std::span<const char> bytes) { return write_fully(STDOUT_FILENO, bytes); }

int write_fully(int fd, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return 0;
}

}  // namespace offset_survey
