// Which file a path names, so that two spellings of one file ("r.csv", "./r.csv", a hard
// link) are told from two files: a file that exists by its device and inode, one not made
// yet by its folder's device and inode and its name.
#ifndef OFFSET_SURVEY_IO_FILE_IDENTITY_H
#define OFFSET_SURVEY_IO_FILE_IDENTITY_H

#include <sys/types.h>

#include <optional>
#include <string>

namespace offset_survey::io {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty for a file that exists; else its name in the folder above

  bool operator==(const FileIdentity&) const = default;
};

// The file a run would write at `path`: a final symbolic link is the link itself, which a
// rename replaces. Nothing where neither the file nor its folder is there.
//   "out/r.csv" (not there yet) -> out's device and inode, "r.csv"
std::optional<FileIdentity> written_identity(const std::string& path);
// The file a run reads at `path`, links followed, as opening it does.
std::optional<FileIdentity> read_identity(const std::string& path);
// The file open as `fd`.
std::optional<FileIdentity> open_identity(int fd);

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_FILE_IDENTITY_H
