/*
 * Collects text in a fixed array and passes it to the sink when the array fills, at a line end on
 * a character device, or on a flush. The sink is probed once, at the first collected bytes, and
 * errors are left in the shared pending code rather than returned.
 */
#include "console/output_buffer.h"

#include <algorithm>
#include <cassert>
#include <charconv>

namespace offset_survey {

void OutputBuffer::set_up() {
  set_up_ = true;
  kind_ = sink_.probe();
  if (kind_ == io::SinkKind::unavailable)
    pending_.set(IoError::program(IoError::kNoStandardOutput));
}

void OutputBuffer::collect(std::string_view bytes) {
  if (!set_up_) set_up();
  while (!bytes.empty()) {
    // With 120 bytes held, a 20-byte text puts in 8, hands over 128, and leaves 12 held.
    const std::size_t room = kCapacity - size_;
    const std::size_t taken = std::min(room, bytes.size());
    std::copy_n(bytes.data(), taken, bytes_.data() + size_);
    size_ += taken;
    assert(size_ <= kCapacity);
    bytes.remove_prefix(taken);
    if (size_ == kCapacity) hand_over();
  }
}

void OutputBuffer::whole_number(unsigned value) {
  std::array<char, 10> digits{};
  const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  (void)ec;  // ten digits hold any unsigned
  text({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

void OutputBuffer::line_end() {
  text("\r\n");
  if (kind_ == io::SinkKind::character_device) hand_over();
}

void OutputBuffer::flush() {
  if (!set_up_) return;  // nothing was ever collected
  hand_over();
}

void OutputBuffer::hand_over() {
  const std::size_t size = size_;
  // Emptied before the write, so a failed write cannot send the same bytes twice.
  size_ = 0;
  if (size == 0 || kind_ == io::SinkKind::unavailable) return;
  if (const int error = sink_.write({bytes_.data(), size}); error != 0) {
    pending_.set(IoError::system(error));
  }
}

}  // namespace offset_survey
