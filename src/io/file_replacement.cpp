#include "io/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace offset_survey::io {

namespace {

// The temporary file a signal must remove: at most one at a time in this program. Only
// changed with the signals below blocked, so the handler sees a whole name or none.
std::atomic<const char*> pending_temporary{nullptr};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporary_and_end(int signal) {
  if (const char* temporary = pending_temporary.load()) ::unlink(temporary);
  // Die of the signal itself, so that the caller sees what ended the run (a shell's 128 + N).
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The ending signals held back while the pending name changes.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : kEndingSignals) ::sigaddset(&set, signal);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~EndingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t old_{};
};

// A signal the caller ignores (nohup) stays ignored.
void remove_temporary_on_ending_signals() {
  for (const int signal : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_end;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

// The permission bits a new file gets: an existing file's own, else what the user's umask
// leaves of rw for all.
mode_t replacement_mode(const std::string& path) {
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const char* replacement_refused(const std::string& path, int reading_fd, const char* reading_is) {
  struct stat target {};
  if (::lstat(path.c_str(), &target) != 0) return nullptr;  // nothing there to lose
  if (S_ISLNK(target.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(target.st_mode)) return "it is not a regular file";
  struct stat reading {};
  if (reading_fd >= 0 && ::fstat(reading_fd, &reading) == 0 && reading.st_dev == target.st_dev &&
      reading.st_ino == target.st_ino) {
    return reading_is;
  }
  return nullptr;
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {
  // Beside `path`, so that the rename stays within one file system.
  std::vector<char> name(path_.begin(), path_.end());
  for (const char c : std::string_view(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  const mode_t mode = replacement_mode(path_);
  remove_temporary_on_ending_signals();
  {
    const EndingSignalsBlocked blocked;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    temporary_ = name.data();
    pending_temporary.store(temporary_.c_str());
  }
  ::fchmod(fd_, mode);  // mkostemp gives 0600
  out_.emplace(fd_);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (temporary_.empty()) return;
  const EndingSignalsBlocked blocked;
  ::unlink(temporary_.c_str());
  pending_temporary.store(nullptr);
}

int FileReplacement::error() const {
  if (error_ != 0 || !out_) return error_;
  return out_->error();
}

bool FileReplacement::commit() {
  if (fd_ < 0) return false;
  if (!out_->flush()) return false;
  // On the disk before it takes the old file's place: a crash then leaves one or the other.
  if (::fsync(fd_) != 0) {
    error_ = errno;
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  // A failed close may be a write the system could not finish (NFS, quota).
  if (::close(fd) != 0 && errno != EINTR) {
    error_ = errno;
    return false;
  }
  const EndingSignalsBlocked blocked;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  pending_temporary.store(nullptr);
  temporary_.clear();
  return true;
}

}  // namespace offset_survey::io
