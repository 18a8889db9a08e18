#include "io/own_path.h"

#include <unistd.h>

#include <cerrno>

namespace offset_survey::io {

long read_own_path(std::span<char> buffer) {
  if (buffer.empty()) return -ENAMETOOLONG;
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length < 0) return -errno;
  // readlink fills the buffer and says nothing when the path is longer.
  if (static_cast<std::size_t>(length) >= buffer.size()) return -ENAMETOOLONG;
  buffer[static_cast<std::size_t>(length)] = '\0';
  return length;
}

}  // namespace offset_survey::io
