#include "io/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace offset_survey::io {

namespace {

// A new file beside `path`, named after it with a dot and six random letters, made with
// `mode`, less what the umask or the folder's default ACL takes away, as for any new file
// (mkstemp would give 0600, and learning the umask means changing it, for every thread).
// Its descriptor and name; -1 and errno where it cannot be made.
int create_beside(const std::string& path, mode_t mode, std::string& name) {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::array<unsigned char, 6> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
      return -1;
    }
    name = path + '.';
    for (const unsigned char byte : random) name += kLetters[byte % kLetters.size()];
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The permission bits of the regular file at `path`, if one is there.
std::optional<mode_t> existing_mode(const std::string& path) {
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  return std::nullopt;
}

// The permission bits a new file gets in the directory open as `fd`: those of one made there
// with rw for all, which the umask and any default ACL reduce.
mode_t new_file_mode(int fd) {
  constexpr const char* kProbe = ".mode-probe";
  const int probe = ::openat(fd, kProbe, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  struct stat made {};
  const bool known = probe >= 0 && ::fstat(probe, &made) == 0;
  if (probe >= 0) {
    ::close(probe);
    ::unlinkat(fd, kProbe, 0);
  }
  return known ? made.st_mode & 07777 : 0644;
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
  const std::optional<mode_t> kept = existing_mode(path_);
  {
    const EndingSignalsBlocked blocked;
    fd_ = create_beside(path_, kept.value_or(0666), temporary_);
    if (fd_ < 0) {
      error_ = errno;
      temporary_.clear();
      return;
    }
    if (!pending_.hold(temporary_.c_str())) {
      error_ = EMFILE;
      return;
    }
  }
  // The mode given at creation is reduced by the umask; an existing file's is kept whole.
  if (kept) ::fchmod(fd_, *kept);
  out_.emplace(fd_);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (temporary_.empty()) return;
  const EndingSignalsBlocked blocked;
  ::unlink(temporary_.c_str());
  pending_.release();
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
  pending_.release();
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
  const EndingSignalsBlocked blocked;
  if (::mkdtemp(directory.data()) == nullptr) {
    error_ = errno;
    return;
  }
  directory_ = directory.data();
  directory_fd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd_ < 0 || !pending_.hold(directory_.c_str(), directory_fd_)) {
    error_ = directory_fd_ < 0 ? errno : EMFILE;
    if (directory_fd_ >= 0) ::close(directory_fd_);
    directory_fd_ = -1;
    ::rmdir(directory_.c_str());
    directory_.clear();
    return;
  }
  new_file_mode_ = new_file_mode(directory_fd_);
  file_ = directory_ + "/" + name;
}

FileSetReplacement::~FileSetReplacement() {
  if (directory_.empty()) return;
  const EndingSignalsBlocked blocked;
  remove_directory(directory_fd_, directory_.c_str());
  pending_.release();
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
  ::fchmod(fd, existing_mode(folder_ + name).value_or(new_file_mode_));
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
  remove_stale_files(main, names);
  return true;
}

// A stale file that stays (one that cannot be removed) is no failure of the new set.
void FileSetReplacement::remove_stale_files(const std::string& main,
                                            const std::vector<std::string>& names) const {
  const std::string stem = main.substr(0, main.find_last_of('.'));
  for (const std::string& extension : stale_) {
    std::string name = stem;
    name += extension;
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    const std::string old_path = folder_ + name;
    struct stat old {};
    if (::lstat(old_path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::unlink(old_path.c_str());
  }
}

}  // namespace offset_survey::io
