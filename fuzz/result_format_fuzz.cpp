// The result format over arbitrary doubles: every 8 bytes of input are one double's bit
// pattern (a short tail is padded with zero bytes). Each text must follow the format's
// grammar and width rule, carry a minus exactly when the sign bit is set, and stand within
// half a hundredth (fixed form) or within its last digit (exponent form) of the double,
// checked with exact integer arithmetic; away from a tie the fixed form's rounding is exact.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geometry/fp_env.h"
#include "numbers/result_format.h"
#include "result_checks.h"

namespace offset_survey::fuzz::result_format_target {

void one_input(const std::uint8_t* data, std::size_t size) {
  fp::set_run_environment();
  std::size_t at = 0;
  do {
    std::array<std::uint8_t, 8> bytes{};
    const std::size_t taken = std::min<std::size_t>(8, size - at);
    if (taken > 0) std::memcpy(bytes.data(), data + at, taken);
    at += taken;
    double value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    check_result_text(value, format_result(value).view());
  } while (at < size);
}

}  // namespace offset_survey::fuzz::result_format_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::result_format_target::one_input(data, size);
  return 0;
}
#endif
