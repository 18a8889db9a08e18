// Bytes set aside while a run writes a file whose beginning is known only at its end (a
// drawing's table of layers and its extent come before its entities), so that memory stays
// bounded however long the book.
#ifndef OFFSET_SURVEY_IO_SCRATCH_FILE_H
#define OFFSET_SURVEY_IO_SCRATCH_FILE_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "io/buffered_writer.h"

namespace offset_survey::io {

// A file without a name in the folder of `beside`, on the same disk as the file it is for
// (a small /tmp would fail a run its own disk can hold): made unnamed where the system can
// (O_TMPFILE), else named and removed at once. Nothing is left behind however the run ends.
class ScratchFile {
 public:
  // Creates the file; error() tells whether that failed.
  explicit ScratchFile(const std::string& beside);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The bytes to set aside; only while error() is 0.
  BufferedWriter& out() { return *out_; }
  // Every byte written so far, from the first, a piece at a time to `take`, which returns
  // false to stop. False where writing, reading or `take` failed.
  bool read_back(const std::function<bool(std::string_view)>& take);
  // The system's error number of the step that failed, 0 while none has.
  int error() const { return error_ != 0 ? error_ : out_ ? out_->error() : 0; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::optional<BufferedWriter> out_;
};

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_SCRATCH_FILE_H
