#include "batch/byte_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace offset_survey::batch {

BookInput::BookInput(const std::string& path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
    return;
  }
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) error_ = errno;
  owned_ = fd_ >= 0;
}

BookInput::~BookInput() {
  if (owned_) ::close(fd_);
}

std::string_view BookInput::read() {
  if (error_ != 0) return {};
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got >= 0) return {buffer_.data(), static_cast<std::size_t>(got)};
    if (errno != EINTR) {
      error_ = errno;
      return {};
    }
  }
}

void ResultOutput::write_out(const char* data, std::size_t size) {
  if (collected_ != nullptr) {
    collected_->append(data, size);
    return;
  }
  while (size > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

bool ResultOutput::flush() {
  write_out(buffer_.data(), held_);
  held_ = 0;
  return error_ == 0;
}

void ResultOutput::put_long(std::string_view bytes) {
  flush();
  if (bytes.size() < buffer_.size()) {
    bytes.copy(buffer_.data(), bytes.size());
    held_ = bytes.size();
  } else {
    write_out(bytes.data(), bytes.size());
  }
}

}  // namespace offset_survey::batch
