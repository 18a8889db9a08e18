/*
 * Turns a stat call into an identity that can be compared: the three lookups differ in the call
 * they make, lstat, stat or fstat, and written_identity alone goes on to the folder when that
 * fails.
 */
#include "io/file_identity.h"

#include <sys/stat.h>

#include <string_view>

namespace offset_survey::io {

namespace {

FileIdentity identity_of(const struct stat& status, std::string name = {}) {
  return {status.st_dev, status.st_ino, std::move(name)};
}

}  // namespace

std::optional<FileIdentity> written_identity(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return identity_of(status);
  const auto slash = path.find_last_of('/');
  // The slash stays on the folder, so "/r.csv" gives "/" and not an empty path.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path such as "out/" leaves no name to look for in a folder.
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
  return identity_of(status, name);
}

std::optional<FileIdentity> read_identity(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identity_of(status);
}

std::optional<FileIdentity> open_identity(int fd) {
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return std::nullopt;
  return identity_of(status);
}

}  // namespace offset_survey::io
