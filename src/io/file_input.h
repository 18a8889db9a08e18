// A file read in large pieces: a named file, or standard input for "-".
#ifndef OFFSET_SURVEY_IO_FILE_INPUT_H
#define OFFSET_SURVEY_IO_FILE_INPUT_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace offset_survey::io {

class FileInput {
 public:
  // Opens `path`; error() tells whether that failed (the system's error number).
  explicit FileInput(const std::string& path);
  ~FileInput();
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // The next piece, empty at the end of the input or after a failure (see error()). The
  // view is valid until the next call.
  std::string_view read();
  int error() const { return error_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
  int error_ = 0;
  std::array<char, std::size_t{64} * 1024> buffer_{};
};

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_FILE_INPUT_H
