#include "io/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace offset_survey::io {

namespace {

// The temporary file a signal must remove: at most one at a time in this program. Only
// changed with the signals below blocked, so the handler sees a whole name or none.
std::atomic<const char*> pending_temporary{nullptr};
// The same for a set's directory, open as the descriptor, so that its files can be removed.
std::atomic<const char*> pending_directory{nullptr};
std::atomic<int> pending_directory_fd{-1};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Every file of the directory open as `fd`, then the directory. Safe in a signal handler:
// the entries are read with the system call itself, into a buffer of the stack, where
// readdir would allocate. Removing an entry does not hide those not yet read.
void remove_directory(int fd, const char* path) {
  alignas(8) char buffer[4096];
  for (;;) {
    const long size = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (size <= 0) break;
    for (long at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      const char* name = entry->d_name;
      const bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
      if (!dots) ::unlinkat(fd, name, 0);
      at += entry->d_reclen;
    }
  }
  ::rmdir(path);
}

extern "C" void remove_temporary_and_end(int signal) {
  if (const char* temporary = pending_temporary.load()) ::unlink(temporary);
  if (const char* directory = pending_directory.load()) {
    remove_directory(pending_directory_fd.load(), directory);
  }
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

// ---- A set of files ----

FileSetReplacement::FileSetReplacement(const std::string& path) {
  const auto slash = path.find_last_of('/');
  folder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<char> directory(folder_.begin(), folder_.end());
  for (const char c : "." + name + ".XXXXXX") directory.push_back(c);
  directory.push_back('\0');
  remove_temporary_on_ending_signals();
  const EndingSignalsBlocked blocked;
  if (::mkdtemp(directory.data()) == nullptr) {
    error_ = errno;
    return;
  }
  directory_ = directory.data();
  directory_fd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd_ < 0) {
    error_ = errno;
    ::rmdir(directory_.c_str());
    directory_.clear();
    return;
  }
  pending_directory_fd.store(directory_fd_);
  pending_directory.store(directory_.c_str());
  file_ = directory_ + "/" + name;
}

FileSetReplacement::~FileSetReplacement() {
  if (directory_.empty()) return;
  const EndingSignalsBlocked blocked;
  remove_directory(directory_fd_, directory_.c_str());
  pending_directory.store(nullptr);
  pending_directory_fd.store(-1);
  ::close(directory_fd_);
}

// The names of the directory's entries, each a regular file.
bool FileSetReplacement::list_files(std::vector<std::string>& names) {
  DIR* listing = ::opendir(directory_.c_str());
  if (listing == nullptr) {
    error_ = errno;
    return false;
  }
  bool files = true;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat made {};
    files = files && ::fstatat(directory_fd_, name.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(made.st_mode);
    names.push_back(name);
  }
  ::closedir(listing);
  if (!files) error_ = EISDIR;
  return files;
}

// A file on the disk, with the permission bits of the file it replaces.
bool FileSetReplacement::settle(const std::string& name) {
  const int fd = ::openat(directory_fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  ::fchmod(fd, replacement_mode(folder_ + name));
  const bool synced = ::fsync(fd) == 0;
  if (!synced) error_ = errno;
  ::close(fd);
  return synced;
}

bool FileSetReplacement::commit(const std::function<const char*(const std::string&)>& refused) {
  if (directory_.empty()) return false;
  std::vector<std::string> names;
  if (!list_files(names)) return false;
  const std::string main = file_.substr(directory_.size() + 1);
  // The main file last: a program that opens it finds its sidecars already in place.
  std::stable_partition(names.begin(), names.end(), [&](const auto& n) { return n != main; });
  for (const std::string& name : names) {
    if (const char* reason = refused(folder_ + name)) {
      refused_name_ = folder_ + name;
      refusal_ = reason;
      return false;
    }
    if (!settle(name)) return false;
  }
  const EndingSignalsBlocked blocked;
  for (const std::string& name : names) {
    if (::renameat(directory_fd_, name.c_str(), AT_FDCWD, (folder_ + name).c_str()) != 0) {
      error_ = errno;
      return false;
    }
  }
  return true;
}

}  // namespace offset_survey::io
