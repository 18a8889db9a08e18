/*
 * Words an I/O error for the report: a few codes have fixed texts, the others show their number.
 */
#include "console/io_error.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace offset_survey {

std::string_view IoError::message(std::span<char, 24> out) const {
  if (!from_system_ && number_ == kInvalidNumericInput) return "Invalid numeric input";
  if (from_system_) {
    switch (number_) {
      case ENOENT: return "File not found";
      case ENOTDIR: return "Invalid filename";
      case EMFILE:
      case ENFILE: return "Too many open files";
      case EACCES:
      case EPERM: return "File access denied";
      default: break;
    }
  }
  // Program codes other than 106 also end here, so 105 gives "I/O error 105". This text lies in
  // `out`, without a terminating zero, and lasts only as long as `out` does.
  constexpr std::string_view kPrefix = "I/O error ";
  std::memcpy(out.data(), kPrefix.data(), kPrefix.size());
  const auto [end, ec] =
      std::to_chars(out.data() + kPrefix.size(), out.data() + out.size(), number_);
  (void)ec;  // an int has at most 11 characters: 10 + 11 < 24
  return {out.data(), static_cast<std::size_t>(end - out.data())};
}

}  // namespace offset_survey
