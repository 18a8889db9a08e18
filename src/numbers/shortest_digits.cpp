// The shortest text that our own reader takes back to the same double: std::to_chars'
// shortest digits where they read back, else a search among their neighbours, and a look for
// a shorter decimal just beyond the boundary to a neighbouring double.
#include "numbers/result_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "geometry/extended.h"
#include "numbers/number_text.h"
#include "numbers/powers_of_ten.h"
#include "numbers/result_writer.h"
#include "numbers/round_to_integer.h"

namespace offset_survey {

namespace {

bool reads_back(std::string_view text, double value) {
  const RealValue read = read_real_number(text);
  return read.valid && !read.trap &&
         std::bit_cast<std::uint64_t>(read.value) == std::bit_cast<std::uint64_t>(value);
}

// A decimal m * 10^q with m > 0; m has at most 19 digits.
struct Decimal {
  std::uint64_t m = 0;
  int q = 0;
};

// The digits of std::to_chars' exponent form with `precision` digits after the point
// ("d.ddde+x"), without the point, and the exponent after the "e".
struct ScientificDigits {
  std::array<char, 20> digits{};
  std::size_t count = 0;
  int exponent = 0;
};

template <class Float>
ScientificDigits scientific_digits(Float value, int precision) {
  std::array<char, 48> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                          std::chars_format::scientific, precision);
  assert(error == std::errc{});
  ScientificDigits s;
  const char* p = text.data();
  for (; *p != 'e'; ++p) {
    if (*p == '.') continue;
    assert(s.count < s.digits.size());
    s.digits[s.count++] = *p;
  }
  std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, s.exponent);
  return s;
}

// `magnitude` (finite, > 0) rounded correctly to `significant` digits (1..17).
Decimal rounded_decimal(double magnitude, int significant) {
  const ScientificDigits s = scientific_digits(magnitude, significant - 1);
  Decimal d;
  for (std::size_t i = 0; i < s.count; ++i)
    d.m = d.m * 10 + static_cast<unsigned>(s.digits[i] - '0');
  d.q = s.exponent - (significant - 1);
  return d;
}

int digit_count(std::uint64_t m) {
  int count = 1;
  for (; m >= 10; m /= 10) ++count;
  return count;
}

// `digits` with the point after `point_at` of them, as to_chars' fixed form has it: zeros
// after a whole number's digits ("1076", "1200"), "0." and zeros in front of a fraction's
// ("0.001").
void put_fixed_layout(ResultWriter& out, std::string_view digits, int point_at) {
  const auto count = static_cast<int>(digits.size());
  if (point_at >= count) {
    out.put(digits);
    for (int i = count; i < point_at; ++i) out.put('0');
  } else if (point_at > 0) {
    out.put(digits.substr(0, static_cast<std::size_t>(point_at)));
    out.put('.');
    out.put(digits.substr(static_cast<std::size_t>(point_at)));
  } else {
    out.put("0.");
    for (int i = point_at; i < 0; ++i) out.put('0');
    out.put(digits);
  }
}

// `digits` as d.ddd times 10^exponent, as to_chars' exponent form has it: "1e+22",
// "1.5e-07", at least two exponent digits.
void put_exponent_layout(ResultWriter& out, std::string_view digits, int exponent) {
  out.put(digits[0]);
  if (digits.size() > 1) {
    out.put('.');
    out.put(digits.substr(1));
  }
  out.put(exponent < 0 ? "e-" : "e+");
  char shown[8];
  const auto [shown_end, error] =
      std::to_chars(shown, shown + sizeof shown, exponent < 0 ? -exponent : exponent);
  assert(error == std::errc{});
  if (shown_end - shown < 2) out.put('0');
  out.put({shown, static_cast<std::size_t>(shown_end - shown)});
}

// The layout of std::to_chars' shortest form for m * 10^q: fixed or exponent, whichever is
// shorter, fixed when both are as long.
ResultText decimal_text(bool negative, Decimal d) {
  for (; d.m % 10 == 0; d.m /= 10) ++d.q;
  std::array<char, 20> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d.m);
  assert(error == std::errc{});
  const std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const auto count = static_cast<int>(digits.size());
  const int point_at = count + d.q;  // the point stands after this many digits

  const int shown_exponent = point_at - 1;
  const int exponent_digits =
      std::max(2, digit_count(static_cast<std::uint64_t>(shown_exponent < 0 ? -shown_exponent
                                                                            : shown_exponent)));
  const int exponent_length = count + (count > 1 ? 1 : 0) + 2 + exponent_digits;
  const int fixed_length = d.q >= 0 ? count + d.q : point_at > 0 ? count + 1 : 2 - point_at + count;

  ResultText text;
  ResultWriter out(text);
  if (negative) out.put('-');
  if (fixed_length <= exponent_length) {
    put_fixed_layout(out, digits, point_at);
  } else {
    put_exponent_layout(out, digits, shown_exponent);
  }
  return text;
}

// Significant digits of std::to_chars' shortest exponent form of `value` (finite).
int shortest_digit_count(double value) {
  std::array<char, 32> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
  assert(error == std::errc{});
  const std::string_view written(text.data(), static_cast<std::size_t>(end - text.data()));
  const std::string_view significand = written.substr(0, written.find('e'));
  return static_cast<int>(std::count_if(significand.begin(), significand.end(),
                                        [](char c) { return c >= '0' && c <= '9'; }));
}

// Our reader scales in extended precision, so where a correctly rounded text lies within a
// few extended units of the boundary between two doubles it can land on the neighbour. Then
// look, from the shortest length up, at the correctly rounded digits and at their two
// neighbours in the last place, the nearer neighbour first. 17 correctly rounded digits lie
// at least about a tenth of a double unit inside the boundaries, far beyond the reader's
// error, so the search ends there at the latest.
ResultText searched_shortest(double value, int shortest_digits) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  ResultText text;
  for (int significant = shortest_digits; significant <= 17; ++significant) {
    const Decimal nearest = rounded_decimal(magnitude, significant);
    text = decimal_text(negative, nearest);
    const RealValue read = read_real_number(text.view());
    if (read.valid && !read.trap &&
        std::bit_cast<std::uint64_t>(read.value) == std::bit_cast<std::uint64_t>(value)) {
      return text;
    }
    // Read below the value (or overflowing above it): the text needs to be larger, or smaller.
    const bool read_low = !read.trap && std::fabs(read.value) < magnitude;
    const Decimal up{nearest.m + 1, nearest.q};
    const Decimal down{nearest.m - 1, nearest.q};
    for (const Decimal& neighbour : read_low ? std::array{up, down} : std::array{down, up}) {
      if (neighbour.m == 0) continue;
      const ResultText candidate = decimal_text(negative, neighbour);
      if (reads_back(candidate.view(), value)) return candidate;
    }
  }
  assert(false && "17 correctly rounded digits always read back");
  return text;
}

// 10^n for |n| < 5120, within a few extended units: the product of at most three of the
// rounded powers (and its reciprocal for n < 0).
Ext power_of_ten(int n) {
  const auto m = static_cast<std::size_t>(n < 0 ? -n : n);
  const Ext power = kPowersOfTen[m % 32] * kPowersOfTen32[(m / 32) % 16] * kPowersOfTen512[m / 512];
  return n < 0 ? 1 / power : power;
}

// Whether a decimal of fewer than `digits` (2..17) significant digits may lie close enough
// to `boundary` for the search below; false only where it certainly cannot, so that the
// exact digits of the boundary, which take glibc's long-double printf, are needed rarely.
// Every such decimal lies on the grid of spacing g = 10^(E - digits + 2), E the boundary's
// decimal exponent, and the search takes it only when the boundary's 20 rounded digits run
// 0 or 9 from that length to the 18th, that is within 1.005 * 10^(E - 17) of the grid:
// |q - round(q)| < 1.005 * 10^(digits - 19) for q = boundary / g < 10^(digits - 1). q carries
// an error of a few extended units, below 0.3 * 10^(digits - 19), so anything beyond twice
// that bound is certainly off the grid. Near a power of ten E itself is in doubt: look.
bool may_be_near_shorter_decimal(Ext boundary, int digits) {
  // The exponent from the double's logarithm may be one off next to a power of ten; the
  // ratio then lies outside [1, 10) and the answer is "look". So is it for a boundary
  // beyond the doubles (above the largest, below the smallest subnormal).
  const double approximate = static_cast<double>(boundary);
  if (!(approximate > 0) || std::isinf(approximate)) return true;
  const int e = static_cast<int>(std::floor(std::log10(approximate)));
  const Ext ratio = boundary / power_of_ten(e);
  if (ratio < 1.000001L || ratio > 9.999999L) return true;
  const Ext q = boundary * power_of_ten(digits - 2 - e);
  return std::fabs(q - static_cast<Ext>(round_to_integer(q))) <= 2 * power_of_ten(digits - 19);
}

// The decimal of the boundary's first `length` digits (1..17), m its 20 digits, where the
// digits cut off run all 0 or all 9 up to the 18th: those digits, plus one in the last place
// for the nines. Nothing where they do not.
std::optional<Decimal> uniform_cut(const ScientificDigits& m, int length) {
  constexpr std::ptrdiff_t kChecked = 18;  // digits of m that must be uniform after the cut
  const auto cut = m.digits.begin() + length;
  const auto checked_end = m.digits.begin() + kChecked;
  const bool zeros = std::all_of(cut, checked_end, [](char c) { return c == '0'; });
  const bool nines = std::all_of(cut, checked_end, [](char c) { return c == '9'; });
  if (!zeros && !nines) return std::nullopt;
  Decimal d;
  for (auto i = m.digits.begin(); i != cut; ++i) d.m = d.m * 10 + static_cast<unsigned>(*i - '0');
  if (nines) ++d.m;
  d.q = m.exponent - (length - 1);
  return d;
}

// The other way round, our reader can take a decimal that lies just beyond the boundary to a
// neighbouring double to this one, and such a decimal may be shorter than any inside. It
// lies within the reader's error, at most six roundings of half an extended unit or about
// 3.3e-19 of the value, of the boundary m, so m's digits from that decimal's length on are
// all 0 or all 9 up to the 18th digit. Returns the shortest such decimal with fewer than
// `digits` significant digits that reads back, if any.
std::optional<ResultText> beyond_a_boundary(double value, int digits) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return std::nullopt;
  const double above = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
  const double below = std::nextafter(magnitude, 0.0);
  // Exact in extended: two doubles of neighbouring binades add up in 54 bits at most.
  const Ext upper =
      std::isinf(above) ? magnitude + (Ext{magnitude} - below) / 2 : (Ext{magnitude} + above) / 2;
  const Ext lower = (Ext{magnitude} + below) / 2;

  std::optional<ResultText> found;
  int found_digits = digits;
  for (const Ext boundary : {lower, upper}) {
    if (digits < 2 || !may_be_near_shorter_decimal(boundary, digits)) continue;
    // "d.ddd...e+x" with 20 digits: exact up to the last, which is rounded.
    const ScientificDigits m = scientific_digits(boundary, 19);
    // From the shortest length on, the first whose cut-off digits are uniform.
    for (int length = 1; length < found_digits; ++length) {
      const std::optional<Decimal> d = uniform_cut(m, length);
      if (!d) continue;
      const ResultText candidate = decimal_text(negative, *d);
      if (reads_back(candidate.view(), value)) {
        found = candidate;
        found_digits = length;
        break;
      }
    }
  }
  return found;
}

}  // namespace

ResultText format_shortest(double value) {
  if (std::isnan(value)) return copied_text("Nan");
  // Our reader reads any decimal exponent from 5120 up as infinity.
  if (std::isinf(value)) return copied_text(value > 0 ? "1e5120" : "-1e5120");

  // The usual case: one conversion and one read-back.
  ResultText text;
  const auto [end, error] =
      std::to_chars(text.bytes.data(), text.bytes.data() + text.bytes.size(), value);
  assert(error == std::errc{});
  text.size = static_cast<std::size_t>(end - text.bytes.data());
  const int digits = shortest_digit_count(value);
  if (!reads_back(text.view(), value)) text = searched_shortest(value, digits);
  // Rarely a text one or more digits shorter reads back too, just beyond a boundary.
  if (const std::optional<ResultText> shorter = beyond_a_boundary(value, digits)) return *shorter;
  return text;
}

}  // namespace offset_survey
