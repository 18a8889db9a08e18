/*
 * Opens or borrows a descriptor once, then hands out views of one buffer that the next read
 * overwrites; an error is kept and ends all later reading.
 */
#include "io/file_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "io/descriptors.h"

namespace offset_survey::io {

FileInput::FileInput(const std::string& path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
    // owned_ stays false, so the destructor leaves standard input open.
    return;
  }
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) error_ = errno;
  owned_ = fd_ >= 0;
}

FileInput::~FileInput() {
  if (owned_) ::close(fd_);
}

std::string_view FileInput::read() {
  if (error_ != 0) return {};
  const long got = read_some(fd_, buffer_);
  if (got < 0) {
    error_ = static_cast<int>(-got);
    return {};
  }
  return {buffer_.data(), static_cast<std::size_t>(got)};
}

}  // namespace offset_survey::io
