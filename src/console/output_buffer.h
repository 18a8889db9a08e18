// The 128-byte output buffer between the dialogue and standard output. On a character
// device (a terminal, /dev/null) every line end hands the collected bytes over at once, so
// each question is on the screen before its answer is read; elsewhere bytes go out in
// 128-byte writes, at the normal end and before an error report.
#ifndef OFFSET_SURVEY_CONSOLE_OUTPUT_BUFFER_H
#define OFFSET_SURVEY_CONSOLE_OUTPUT_BUFFER_H

#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/io_error.h"
#include "io/standard_streams.h"

namespace offset_survey {

class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 128;

  OutputBuffer(io::ByteSink& sink, PendingIoError& pending) : sink_(sink), pending_(pending) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void text(std::string_view bytes) {
    // Most items are short and fit without filling the buffer; a full buffer is handed over
    // at once, which the general path does.
    if (set_up_ && size_ < kCapacity && bytes.size() < kCapacity - size_) {
      std::memcpy(bytes_.data() + size_, bytes.data(), bytes.size());
      size_ += bytes.size();
      assert(size_ < kCapacity);
      return;
    }
    collect(bytes);
  }
  void whole_number(unsigned value);
  // CR LF; on a character device, followed by a write of everything collected.
  void line_end();
  // Writes whatever is collected. A refused write leaves its error number pending and its
  // bytes dropped; so does a sink that could not be set up (code 105), without a write.
  void flush();

 private:
  void collect(std::string_view bytes);
  void set_up();
  void hand_over();

  io::ByteSink& sink_;
  PendingIoError& pending_;
  std::array<char, kCapacity> bytes_{};
  std::size_t size_ = 0;
  bool set_up_ = false;
  io::SinkKind kind_ = io::SinkKind::other;
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_CONSOLE_OUTPUT_BUFFER_H
