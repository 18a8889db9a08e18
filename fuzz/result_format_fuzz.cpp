// The result format over arbitrary doubles: every 8 bytes of input are one double's bit
// pattern (a short tail is padded with zero bytes). Each text must follow the format's
// grammar and width rule, carry a minus exactly when the sign bit is set, and stand within
// half a hundredth (fixed form) or within its last digit (exponent form) of the double,
// checked with exact integer arithmetic; away from a tie the fixed form's rounding is exact.
// The same digits with 0 to 15 decimals (the k-th double of the input with k mod 16) must be
// the model's, and the shortest text must read back to the same double.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "check.h"
#include "geometry/fp_env.h"
#include "numbers/number_text.h"
#include "numbers/result_format.h"
#include "result_checks.h"

namespace offset_survey::fuzz::result_format_target {

void check_shortest_text(double value, std::string_view text) {
  std::array<char, 32> shown{};
  const int length = std::snprintf(shown.data(), shown.size(), "%a -> ", value);
  const std::string subject =
      std::string(shown.data(), static_cast<std::size_t>(length)) + std::string(text);
  if (std::isnan(value)) {
    check(text == "Nan", "shortest: not-a-number is \"Nan\"", subject);
    return;
  }
  const RealValue read = read_real_number(text);
  check(read.valid && !read.trap &&
            std::bit_cast<std::uint64_t>(read.value) == std::bit_cast<std::uint64_t>(value),
        "shortest: reads back to the same double", subject);
}

void one_input(const std::uint8_t* data, std::size_t size) {
  fp::set_run_environment();
  std::size_t at = 0;
  int decimals = 0;
  do {
    std::array<std::uint8_t, 8> bytes{};
    const std::size_t taken = std::min<std::size_t>(8, size - at);
    if (taken > 0) std::memcpy(bytes.data(), data + at, taken);
    at += taken;
    double value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    check_result_text(value, format_result(value).view());
    check_fixed_text(value, decimals, format_fixed(value, decimals).view());
    check_shortest_text(value, format_shortest(value).view());
    decimals = (decimals + 1) % 16;
  } while (at < size);
}

}  // namespace offset_survey::fuzz::result_format_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::result_format_target::one_input(data, size);
  return 0;
}
#endif
