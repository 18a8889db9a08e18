/*
 * Moves bytes between descriptors and fixed buffers, and puts a finished file in place by a
 * rename. Errors stick: after one, reads give nothing and writes are dropped, so a caller may
 * check late. A replacement is filled through out(), then commit() flushes, closes and renames;
 * without a commit the destructor removes the new file.
 */
#include "batch/byte_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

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
  // Standard input has returned above with owned_ false, so the destructor leaves it open.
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
  // A write may take only part: 60 of 100 bytes moves data on by 60 and leaves 40. EINTR leaves
  // error_ at 0, so the same bytes are tried again.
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
  // Emptied after a failure too: put(char) stores its byte right after this call and needs the
  // room.
  held_ = 0;
  return error_ == 0;
}

void ResultOutput::put_long(std::string_view bytes) {
  // The held bytes go first, to keep the order.
  flush();
  if (bytes.size() < buffer_.size()) {
    bytes.copy(buffer_.data(), bytes.size());
    held_ = bytes.size();
  } else {
    write_out(bytes.data(), bytes.size());
  }
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {
  // Beside `path`, so that the rename stays within one file system.
  std::vector<char> name(path_.begin(), path_.end());
  for (const char c : std::string_view(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  // mkostemp writes the chosen name over the X's, hence the writable, null-terminated copy.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  temporary_ = name.data();
  // mkostemp gives mode 0600; the file gets the mode any new file of the user would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  out_.emplace(fd_);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

int FileReplacement::error() const {
  if (error_ != 0 || !out_) return error_;
  return out_->error();
}

bool FileReplacement::commit() {
  if (fd_ < 0) return false;
  if (!out_->flush()) return false;
  const int fd = fd_;
  // Given up before the close, so that the destructor cannot close the same number again.
  fd_ = -1;
  // A failed close may be a write the system could not finish (NFS, quota).
  if (::close(fd) != 0 && errno != EINTR) {
    error_ = errno;
    return false;
  }
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace offset_survey::batch
