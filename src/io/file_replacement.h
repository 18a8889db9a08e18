// A file that a run writes whole or not at all, and the files it must never replace.
#ifndef OFFSET_SURVEY_IO_FILE_REPLACEMENT_H
#define OFFSET_SURVEY_IO_FILE_REPLACEMENT_H

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "io/buffered_writer.h"
#include "io/pending_outputs.h"

namespace offset_survey::io {

// Why `path` must not be replaced by a file this program writes, or nullptr when it may be
// (also when it does not exist yet): `reading_is` ("it is the field book") when it is the
// file open for reading as `reading_fd` (the same device and inode, whatever the spelling),
// "it is not a
// regular file" for a directory, a device or a pipe, "it is a symbolic link" for a link,
// which a rename would replace, not follow.
const char* replacement_refused(const std::string& path, int reading_fd,
                                const char* reading_is = "it is the field book");

// A file written whole or not at all: the bytes go to a new file beside `path`, which takes
// the place of `path` only at commit(), after they are on the disk. Until then `path` is
// untouched; a replacement that is never committed is removed, also when SIGINT, SIGTERM or
// SIGHUP ends the program (it is in the register of pending outputs, with every other), so
// that no run leaves a half-written file. An existing file's permission bits are kept; a new
// file gets those any new file gets there.
class FileReplacement {
 public:
  // Creates the new file; error() tells whether that failed.
  explicit FileReplacement(std::string path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The new file's bytes; only while error() is 0.
  BufferedWriter& out() { return *out_; }
  // Writes the held bytes, closes the new file and renames it to `path`. False, with the
  // new file removed, when any step or an earlier write failed.
  bool commit();
  // The system's error number of the step that failed, 0 while none has.
  int error() const;

 private:
  std::string path_;
  std::string temporary_;
  PendingOutput pending_;
  int fd_ = -1;
  int error_ = 0;
  std::optional<BufferedWriter> out_;
};

// A set of files written whole or not at all, by a library that names them itself (a
// Shapefile's .shp, .shx, .dbf and .prj): they are made in a new directory beside `path`,
// under the names they will have, and each takes the place of its namesake beside `path`
// only at commit(), after they are all on the disk. Until then nothing beside `path` is
// touched; a set that is never committed is removed with its directory, also when SIGINT,
// SIGTERM or SIGHUP ends the program.
class FileSetReplacement {
 public:
  // Creates the directory; error() tells whether that failed.
  explicit FileSetReplacement(const std::string& path);
  ~FileSetReplacement();
  FileSetReplacement(const FileSetReplacement&) = delete;
  FileSetReplacement& operator=(const FileSetReplacement&) = delete;

  // Where the library is to write the file of `path`: the same name, in the new directory.
  const std::string& file() const { return file_; }
  // Moves every file of the directory beside `path`, the file of `path` last, and removes
  // the directory. `refused` says why a name beside `path` must not be replaced, or nullptr;
  // where it refuses one, nothing is moved, and the name and the reason are kept in
  // refused_name() and refusal(). False also when any step fails (error()), or when the
  // library made something that is not a file.
  bool commit(const std::function<const char*(const std::string&)>& refused);
  // Files of the format that the library writes only at times (a Shapefile's spatial
  // indexes, `.qix`, `.sbn`, `.sbx`): at commit, a regular file beside `path` of its stem and
  // one of these extensions that the new set lacks is removed, so that no program reads an
  // index of the old features with the new ones.
  void remove_stale(std::vector<std::string> extensions) { stale_ = std::move(extensions); }
  int error() const { return error_; }
  const std::string& refused_name() const { return refused_name_; }
  const char* refusal() const { return refusal_; }

 private:
  bool list_files(std::vector<std::string>& names);
  bool settle(const std::string& name);
  void remove_stale_files(const std::string& main, const std::vector<std::string>& names) const;
  std::string folder_;     // where `path` is, with its slash; empty for the working directory
  std::string directory_;  // the new one
  std::string file_;
  int directory_fd_ = -1;
  PendingOutput pending_;
  mode_t new_file_mode_ = 0644;  // what a new file gets in the folder, umask and all
  int error_ = 0;
  std::string refused_name_;
  const char* refusal_ = nullptr;
  std::vector<std::string> stale_;
};

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_FILE_REPLACEMENT_H
