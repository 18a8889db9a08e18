#include "io/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include "io/descriptors.h"

namespace offset_survey::io {

long StandardInput::read(std::span<char> into) { return read_some(STDIN_FILENO, into); }

void StandardInput::give_back(std::size_t unconsumed) {
  struct stat status {};
  if (unconsumed == 0 || ::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return;
  // A failure leaves the offset where the reads left it, which is all a pipe could offer.
  (void)::lseek(STDIN_FILENO, -static_cast<off_t>(unconsumed), SEEK_CUR);
}

SinkKind StandardOutput::probe() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return SinkKind::unavailable;
  return S_ISCHR(status.st_mode) ? SinkKind::character_device : SinkKind::other;
}

int StandardOutput::write(std::span<const char> bytes) { return write_all(STDOUT_FILENO, bytes); }

}  // namespace offset_survey::io
