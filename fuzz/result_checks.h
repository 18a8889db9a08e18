// An independent check of a result text: its grammar, its width and sign, and its value
// against the exact value of the double, with integer arithmetic.
#ifndef OFFSET_SURVEY_FUZZ_RESULT_CHECKS_H
#define OFFSET_SURVEY_FUZZ_RESULT_CHECKS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "exact.h"
#include "format_model.h"

namespace offset_survey::fuzz {

namespace detail {

inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// |x| = y * 2^e with y < 2^53 an integer, for finite non-zero x.
inline void split_double(double magnitude, std::uint64_t& y, int& e) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  y = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  e = exponent - 53;
}

// |x| / unit rounded half up to an integer, exactly: both neighbours when |x| / unit lies
// so close to a half that the 18-digit rounding underneath could tip it either way.
inline void rounded_half_up(const BigUint& magnitude, const BigUint& unit,
                            std::vector<Uint128>& into) {
  const Division d = divide(magnitude, unit);
  BigUint twice = d.remainder;
  twice.shift_left(1);
  const int side = compare(twice, unit);
  BigUint distance = side >= 0 ? twice : unit;
  distance.subtract(side >= 0 ? unit : twice);
  // |2 rem - unit| <= unit / 10^14: a relative closeness far beyond what the string keeps.
  distance.mul_small(100'000'000).mul_small(1'000'000);
  if (compare(distance, unit) <= 0) {
    into.push_back(d.quotient);
    into.push_back(d.quotient + 1);
  } else {
    into.push_back(d.quotient + (side >= 0 ? 1 : 0));
  }
}

// "[ -]d.dE[+-]dddd" for |x| >= 2^120. With unit = 10^(exponent-1), the two digits read as
// an integer are |x| / unit rounded half up; or, when the digit string came out with 19
// digits (it then starts with 1), 10 |x| / unit rounded half up, with its last digit cut.
inline void check_exponent_form(std::string_view text, std::string_view subject, bool negative,
                                double magnitude) {
  check(text.size() == 10, "result: exponent form has ten characters", subject);
  check(text[0] == (negative ? '-' : ' '), "result: exponent form sign", subject);
  check(text[1] >= '1' && text[1] <= '9' && text[2] == '.' && is_decimal_digit(text[3]) &&
            text[4] == 'E' && text[5] == '+' && is_decimal_digit(text[6]) &&
            is_decimal_digit(text[7]) && is_decimal_digit(text[8]) && is_decimal_digit(text[9]),
        "result: exponent form is d.dE+dddd", subject);
  const int exponent =
      (text[6] - '0') * 1000 + (text[7] - '0') * 100 + (text[8] - '0') * 10 + (text[9] - '0');
  check(exponent >= 36 && exponent <= 308, "result: exponent of a double of 2^120 or more",
        subject);

  std::uint64_t y = 0;
  int e = 0;
  split_double(magnitude, y, e);
  BigUint exact(y);
  exact.shift_left(e);  // e > 0 from 2^120 up
  const BigUint& unit = power_of_ten(exponent - 1);
  // The exponent: 9.5 units (which round up to "1.0" of the next exponent) <= |x| < 100 units.
  BigUint twice_exact = exact;
  twice_exact.shift_left(1);
  BigUint nineteen_units = unit;
  nineteen_units.mul_small(19);
  BigUint hundred_units = unit;
  hundred_units.mul_small(100);
  check(compare(twice_exact, nineteen_units) >= 0 && compare(exact, hundred_units) < 0,
        "result: exponent form exponent", subject);

  const auto written = static_cast<Uint128>((text[1] - '0') * 10 + (text[3] - '0'));
  std::vector<Uint128> allowed;
  rounded_half_up(exact, unit, allowed);
  if (text[1] == '1') {
    std::vector<Uint128> finer;
    BigUint ten_times = exact;
    ten_times.mul_small(10);
    rounded_half_up(ten_times, unit, finer);
    for (const Uint128 f : finer) allowed.push_back(f / 10);
  }
  check(std::find(allowed.begin(), allowed.end(), written) != allowed.end(),
        "result: exponent form digits rounded half up", subject);
}

// "-?digits.dd" right-aligned in five characters, never cut.
inline void check_fixed_form(std::string_view text, std::string_view subject, bool negative,
                             double magnitude) {
  std::size_t spaces = 0;
  while (spaces < text.size() && text[spaces] == ' ') ++spaces;
  const std::string_view core = text.substr(spaces);
  check(text.size() == std::max<std::size_t>(5, core.size()),
        "result: padded with spaces to five characters, no more", subject);
  std::size_t i = 0;
  check((i < core.size() && core[i] == '-') == negative,
        "result: minus exactly when the sign bit is set", subject);
  if (negative) ++i;
  const std::size_t integer_begin = i;
  while (i < core.size() && is_decimal_digit(core[i])) ++i;
  const std::size_t integer_digits = i - integer_begin;
  check(integer_digits >= 1 && integer_digits <= 37, "result: 1 to 37 integer digits", subject);
  check(integer_digits == 1 || core[integer_begin] != '0', "result: no leading zero", subject);
  check(core.size() == i + 3 && core[i] == '.' && is_decimal_digit(core[i + 1]) &&
            is_decimal_digit(core[i + 2]),
        "result: a point and exactly two decimals at the end", subject);

  Uint128 hundredths = 0;  // the written magnitude times 100
  for (std::size_t k = integer_begin; k < core.size(); ++k) {
    if (core[k] != '.') hundredths = hundredths * 10 + static_cast<unsigned>(core[k] - '0');
  }
  if (magnitude == 0) {
    check(hundredths == 0, "result: zero is 0.00", subject);
    return;
  }

  // 100|x| = a / 2^s exactly, a an integer.
  std::uint64_t y = 0;
  int e = 0;
  split_double(magnitude, y, e);
  // The written digits come from the magnitude rounded to 18 significant digits (17
  // decimals below 10), so they may stray by about 10^-17 of it, or 10^-17 below 10.
  const long double tolerance =
      1e-15L * (static_cast<long double>(magnitude) + 1);  // in hundredths
  if (e < -60) {
    // 100|x| < 100 * 2^53 * 2^-61 < 0.4: nowhere near half a hundredth.
    check(hundredths == 0, "result: tiny magnitudes are 0.00", subject);
    return;
  }
  const int s = e < 0 ? -e : 0;
  const Uint128 a = (static_cast<Uint128>(y) * 100) << (e > 0 ? e : 0);
  const Uint128 floor_value = a >> s;
  check(hundredths <= floor_value + 2 + static_cast<Uint128>(tolerance),
        "result: within half a hundredth (far above)", subject);
  const Uint128 written = hundredths << s;
  const Uint128 difference = written > a ? written - a : a - written;
  check(std::ldexp(static_cast<long double>(difference), -s) <= 0.5L + tolerance,
        "result: within half a hundredth of the double", subject);

  // Below 10^15 the 18 digits reach past the second decimal. Away from a tie the rounding
  // half away from zero is then certain; so is an exact tie (an odd number of eighths),
  // whose digits the 18-digit string holds exactly.
  if (magnitude < 1e15) {
    const Uint128 half = s == 0 ? 0 : static_cast<Uint128>(1) << (s - 1);
    const Uint128 fraction = s == 0 ? 0 : a & ((static_cast<Uint128>(1) << s) - 1);
    const long double from_half =
        s == 0 ? 0.5L : std::fabs(std::ldexp(static_cast<long double>(fraction), -s) - 0.5L);
    if (s != 0 && fraction == half) {
      check(hundredths == floor_value + 1, "result: an exact tie rounds away from zero", subject);
    } else if (from_half > tolerance) {
      const bool up = s != 0 && fraction > half;
      check(hundredths == floor_value + (up ? 1 : 0), "result: rounded half away from zero",
            subject);
    }
  }
}

}  // namespace detail

// The grammar alone, for a text whose value is not known: "  Nan", " +Inf", " -Inf", the
// exponent form, or the fixed form padded to five characters.
inline bool is_result_text(std::string_view text) {
  if (text == "  Nan" || text == " +Inf" || text == " -Inf") return true;
  if (text.size() == 10 && (text[0] == ' ' || text[0] == '-') && text[1] >= '1' && text[1] <= '9' &&
      text[2] == '.' && detail::is_decimal_digit(text[3]) && text[4] == 'E' &&
      (text[5] == '+' || text[5] == '-') && detail::is_decimal_digit(text[6]) &&
      detail::is_decimal_digit(text[7]) && detail::is_decimal_digit(text[8]) &&
      detail::is_decimal_digit(text[9])) {
    return true;
  }
  std::size_t spaces = 0;
  while (spaces < text.size() && text[spaces] == ' ') ++spaces;
  std::string_view core = text.substr(spaces);
  if (text.size() != std::max<std::size_t>(5, core.size())) return false;
  if (!core.empty() && core[0] == '-') core.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < core.size() && detail::is_decimal_digit(core[digits])) ++digits;
  return digits >= 1 && (digits == 1 || core[0] != '0') && core.size() == digits + 3 &&
         core[digits] == '.' && detail::is_decimal_digit(core[digits + 1]) &&
         detail::is_decimal_digit(core[digits + 2]);
}

inline void check_result_text(double x, std::string_view text) {
  std::array<char, 64> shown{};
  const int length = std::snprintf(shown.data(), shown.size(), "%a -> ", x);
  const std::string subject =
      std::string(shown.data(), static_cast<std::size_t>(length)) + std::string(text);
  if (std::isnan(x)) {
    check(text == "  Nan", "result: not-a-number is \"  Nan\"", subject);
    return;
  }
  if (std::isinf(x)) {
    check(text == (x > 0 ? " +Inf" : " -Inf"), "result: infinities are \" +Inf\" and \" -Inf\"",
          subject);
    return;
  }
  const bool negative = std::signbit(x);
  const double magnitude = std::fabs(x);
  if (magnitude >= 0x1p120) {
    detail::check_exponent_form(text, subject, negative, magnitude);
  } else {
    detail::check_fixed_form(text, subject, negative, magnitude);
  }
  check(text == model_result_text(x), "result: the digits of the extended arithmetic, exactly",
        subject);
}

// The same digits with any number of decimals, unpadded: exactly the model's.
inline void check_fixed_text(double x, int decimals, std::string_view text) {
  std::array<char, 64> shown{};
  const int length = std::snprintf(shown.data(), shown.size(), "%a, %d decimals -> ", x, decimals);
  const std::string subject =
      std::string(shown.data(), static_cast<std::size_t>(length)) + std::string(text);
  check(text == model_fixed_text(x, decimals),
        "fixed: the digits of the extended arithmetic, exactly", subject);
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_RESULT_CHECKS_H
