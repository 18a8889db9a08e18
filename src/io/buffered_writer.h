// Bytes collected and handed to a descriptor in large writes. A failed write is kept, not
// retried, and every later write is dropped, so that the caller can stop at its next check
// and say so once.
#ifndef OFFSET_SURVEY_IO_BUFFERED_WRITER_H
#define OFFSET_SURVEY_IO_BUFFERED_WRITER_H

#include <array>
#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>

namespace offset_survey::io {

class BufferedWriter {
 public:
  explicit BufferedWriter(int fd) : fd_(fd) {}
  // Collects into `bytes` instead of writing: for tests and fuzzers.
  explicit BufferedWriter(std::string& bytes) : collected_(&bytes) {}
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  void put(std::string_view bytes) {
    if (bytes.size() <= buffer_.size() - held_) {
      bytes.copy(buffer_.data() + held_, bytes.size());
      held_ += bytes.size();
    } else {
      put_long(bytes);
    }
    assert(held_ <= buffer_.size());
  }
  void put(char byte) {
    if (held_ == buffer_.size()) flush();
    assert(held_ < buffer_.size());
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

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_BUFFERED_WRITER_H
