/*
 * Opens a nameless file, fills it through a buffered writer on the same descriptor, then flushes,
 * rewinds and passes the bytes on in pieces. Writer and reader share one file offset, so all
 * writing belongs before read_back().
 */
#include "io/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "io/descriptors.h"

namespace offset_survey::io {

namespace {

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/r.dxf" the cut before the slash would leave an empty path, so the root is named
  // outright.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A named file removed at once, where the file system has no unnamed ones.
int named_and_removed(const std::string& folder) {
  std::string name = folder + "/.offset-survey-scratch.XXXXXX";
  std::vector<char> bytes(name.begin(), name.end());
  bytes.push_back(0);
  const int fd = ::mkostemp(bytes.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(bytes.data());
  return fd;
}

}  // namespace

ScratchFile::ScratchFile(const std::string& beside) {
  const std::string folder = folder_of(beside);
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These errors can mean that O_TMPFILE is not supported here; others, such as a missing folder,
  // are reported as they are.
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    fd_ = named_and_removed(folder);
  }
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  out_.emplace(fd_);
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScratchFile::read_back(const std::function<bool(std::string_view)>& take) {
  if (error() != 0 || !out_->flush()) return false;
  if (::lseek(fd_, 0, SEEK_SET) != 0) {
    error_ = errno;
    return false;
  }
  std::vector<char> piece(std::size_t{64} * 1024);
  for (;;) {
    const long got = read_some(fd_, piece);
    if (got < 0) {
      error_ = static_cast<int>(-got);
      return false;
    }
    if (got == 0) return true;
    // Stopping here leaves error_ at 0, unlike a failed read.
    if (!take({piece.data(), static_cast<std::size_t>(got)})) return false;
  }
}

}  // namespace offset_survey::io
