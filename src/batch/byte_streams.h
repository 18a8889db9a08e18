// The field-book program's only contact with descriptors: the book read in large pieces,
// the results written in large writes. A failed write is kept, not retried, and every later
// write is dropped, so that the caller can stop at its next check and say so once.
#ifndef OFFSET_SURVEY_BATCH_BYTE_STREAMS_H
#define OFFSET_SURVEY_BATCH_BYTE_STREAMS_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace offset_survey::batch {

// The book: a named file, or standard input for "-".
class BookInput {
 public:
  // Opens `path`; error() tells whether that failed (the system's error number).
  explicit BookInput(const std::string& path);
  ~BookInput();
  BookInput(const BookInput&) = delete;
  BookInput& operator=(const BookInput&) = delete;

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

class ResultOutput {
 public:
  explicit ResultOutput(int fd) : fd_(fd) {}
  // Collects into `bytes` instead of writing: for tests and fuzzers.
  explicit ResultOutput(std::string& bytes) : collected_(&bytes) {}
  ResultOutput(const ResultOutput&) = delete;
  ResultOutput& operator=(const ResultOutput&) = delete;

  void put(std::string_view bytes) {
    if (bytes.size() <= buffer_.size() - held_) {
      bytes.copy(buffer_.data() + held_, bytes.size());
      held_ += bytes.size();
    } else {
      put_long(bytes);
    }
  }
  void put(char byte) {
    if (held_ == buffer_.size()) flush();
    buffer_[held_++] = byte;
  }
  // Hands every held byte to the system. False once any write has failed.
  bool flush();
  int error() const { return error_; }  // the system's error number of the failed write

 private:
  void put_long(std::string_view bytes);
  void write_out(const char* data, std::size_t size);

  int fd_ = -1;
  std::string* collected_ = nullptr;
  int error_ = 0;
  std::size_t held_ = 0;
  std::array<char, std::size_t{64} * 1024> buffer_{};
};

// Why `path` must not be replaced by a file this program writes, or nullptr when it may be
// (also when it does not exist yet): "it is the field book" when it is the file open for
// reading as `reading_fd` (the same device and inode, whatever the spelling), "it is not a
// regular file" for a directory, a device or a pipe, "it is a symbolic link" for a link,
// which a rename would replace, not follow.
const char* replacement_refused(const std::string& path, int reading_fd);

// A file written whole or not at all: the bytes go to a new file beside `path`, which takes
// the place of `path` only at commit(), after they are on the disk. Until then `path` is
// untouched; a replacement that is never committed is removed, also when SIGINT, SIGTERM or
// SIGHUP ends the program (which then dies of that signal, as a shell expects), so that no
// run leaves a half-written file. An existing file's permission bits are kept.
class FileReplacement {
 public:
  // Creates the new file; error() tells whether that failed.
  explicit FileReplacement(std::string path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The new file's bytes; only while error() is 0.
  ResultOutput& out() { return *out_; }
  // Writes the held bytes, closes the new file and renames it to `path`. False, with the
  // new file removed, when any step or an earlier write failed.
  bool commit();
  // The system's error number of the step that failed, 0 while none has.
  int error() const;

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
  std::optional<ResultOutput> out_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BYTE_STREAMS_H
