/*
 * Empties the buffer into a string or a descriptor, keeping the first error.
 */
#include "io/buffered_writer.h"

#include <span>

#include "io/descriptors.h"

namespace offset_survey::io {

void BufferedWriter::write_out(const char* data, std::size_t size) {
  if (collected_ != nullptr) {
    collected_->append(data, size);
    return;
  }
  if (error_ == 0) error_ = write_all(fd_, {data, size});
}

bool BufferedWriter::flush() {
  write_out(buffer_.data(), held_);
  // Emptied even after a failure, so put(char) still finds room.
  held_ = 0;
  return error_ == 0;
}

void BufferedWriter::put_long(std::string_view bytes) {
  // Held bytes go first, to keep the order; 65536 or more then bypass the buffer.
  flush();
  if (bytes.size() < buffer_.size()) {
    bytes.copy(buffer_.data(), bytes.size());
    held_ = bytes.size();
  } else {
    write_out(bytes.data(), bytes.size());
  }
}

}  // namespace offset_survey::io
