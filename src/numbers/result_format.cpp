#include "numbers/result_format.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "geometry/extended.h"
#include "numbers/number_text.h"
#include "numbers/powers_of_ten.h"

namespace offset_survey {

namespace {

constexpr std::size_t kFieldWidth = 5;
constexpr int kMaxDecimals = 15;
// The longest fixed text: "-", 38 integer digits (37 below 2^120, and a carry), ".", decimals.
static_assert(1 + 38 + 1 + kMaxDecimals <= std::tuple_size_v<decltype(ResultText::bytes)>);
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// e such that 2^e <= v < 2^(e+1), for a normal positive extended v: its exponent field less
// the bias.
int binary_exponent(Ext v) {
  static_assert(sizeof(Ext) >= 10);
  unsigned char bytes[sizeof(Ext)];
  std::memcpy(bytes, &v, sizeof v);
  return ((bytes[9] & 0x7F) << 8 | bytes[8]) - 16383;
}

// The binary exponent of a positive finite double, from its bits: the same as
// binary_exponent of the widened value, without an 80-bit store read back in pieces.
int binary_exponent(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased != 0) return biased - 1023;
  return 63 - std::countl_zero(bits) - 1074;  // subnormal
}

// v / 10^k for 0 <= k < 512, rounded to extended at each of its one or two divisions.
Ext rounded_division_by_power_of_ten(Ext v, int k) {
  v = v / kPowersOfTen[static_cast<std::size_t>(k % 32)];
  if (k >= 32) v = v / kPowersOfTen32[static_cast<std::size_t>(k / 32)];
  return v;
}

// v rounded to the nearest integer, ties to even, by the x87 store itself (the run's
// rounding mode); rint and a cast would switch the mode to truncate and back.
std::uint64_t round_to_integer(Ext v) {
  long long n = 0;
  __asm__("fistpll %0" : "=m"(n) : "t"(v) : "st");
  return static_cast<std::uint64_t>(n);
}

// The magnitude as N * 10^(E + 1 - 18): v = magnitude / 10^E scaled into 1 <= v < 16 (or
// left alone below 10), then N = v * 10^17 rounded to an integer, ties to even. N has 18
// digits, or 19 when it reached 10^18 (v * 10^17 >= 10^18 needs v >= 10).
struct Scaled {
  std::uint64_t n = 0;
  int exponent = 0;  // E
};

// Precondition: 0 <= magnitude < infinity.
Scaled scaled(double magnitude) {
  Ext v = magnitude;
  int exponent = 0;
  if (v >= 10) {
    // floor(e * log10(2)) with log10(2) ~ 19728 / 65536, so 10^k <= 2^e <= v. k is 0 exactly
    // when e <= 3, that is when v < 16, which ends the scaling.
    int e = binary_exponent(magnitude);
    for (;;) {
      const int k = e * 19728 / 65536;
      if (k == 0) break;
      v = rounded_division_by_power_of_ten(v, k);
      exponent += k;
      if (v < 16) break;
      e = binary_exponent(v);
    }
  }
  assert(magnitude < 10 || (v >= 1 && v < 16));
  // v < 16, so N < 1.6e18 < 2^63.
  return {round_to_integer(v * kPowersOfTen[17]), exponent};
}

// "00", "01", ..., "99": digits are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// n < 10^18 as exactly 18 digits, leading zeros kept.
void write_18_digits(std::uint64_t n, char* out) {
  for (std::size_t i = 18; i > 0; i -= 2) {
    std::memcpy(out + i - 2, kDigitPairs.data() + 2 * (n % 100), 2);
    n /= 100;
  }
}

// The significant digits of a magnitude: `digits` reads as an integer whose first
// `integer_digits` digits are the integer part of the magnitude.
struct DecimalDigits {
  std::array<char, 19> digits{};
  std::size_t count = 0;   // 18, or 19 when v * 10^17 reached 10^18
  int integer_digits = 0;  // E + 1 for 18 digits, E + 2 for 19
  int exponent = 0;        // E: the magnitude is v * 10^E
};

DecimalDigits decimal_digits(const Scaled& s) {
  DecimalDigits result;
  result.exponent = s.exponent;
  if (s.n >= kTenTo18) {
    result.count = 19;
    result.integer_digits = s.exponent + 2;
    result.digits[0] = '1';
    write_18_digits(s.n - kTenTo18, result.digits.data() + 1);
  } else {
    result.count = 18;
    result.integer_digits = s.exponent + 1;
    write_18_digits(s.n, result.digits.data());
  }
  return result;
}

// n without its last k decimal digits, n / 10^k for k <= 18 rounded down: each case a
// division by a constant, which the compiler turns into a multiplication.
std::uint64_t without_last_digits(std::uint64_t n, std::size_t k) {
  constexpr auto power = [](int exponent) {
    std::uint64_t p = 1;
    for (int i = 0; i < exponent; ++i) p *= 10;
    return p;
  };
  switch (k) {
    case 0: return n;
    case 1: return n / power(1);
    case 2: return n / power(2);
    case 3: return n / power(3);
    case 4: return n / power(4);
    case 5: return n / power(5);
    case 6: return n / power(6);
    case 7: return n / power(7);
    case 8: return n / power(8);
    case 9: return n / power(9);
    case 10: return n / power(10);
    case 11: return n / power(11);
    case 12: return n / power(12);
    case 13: return n / power(13);
    case 14: return n / power(14);
    case 15: return n / power(15);
    case 16: return n / power(16);
    case 17: return n / power(17);
    default: assert(k == 18); return n / power(18);
  }
}

// Adds one in the last place of digits[0..count); true when the carry runs out of the front.
bool increment(char* digits, std::size_t count) {
  for (std::size_t i = count; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

class Writer {
 public:
  explicit Writer(ResultText& text) : text_(text) {}
  void put(char c) { text_.bytes[text_.size++] = c; }
  void put(std::string_view s) {
    std::memcpy(text_.bytes.data() + text_.size, s.data(), s.size());
    text_.size += s.size();
  }

 private:
  ResultText& text_;
};

// `text` as it is, unpadded: the words written for infinities and NaN.
ResultText copied_text(std::string_view text) {
  ResultText result;
  Writer(result).put(text);
  return result;
}

// `text` right-aligned in a field of `width` characters, never cut.
ResultText padded(std::string_view text, std::size_t width) {
  ResultText result;
  Writer out(result);
  for (std::size_t i = text.size(); i < width; ++i) out.put(' ');
  out.put(text);
  return result;
}

// "-1.0E+0040", "1.3E+0036": the sign only when negative, d.d, E, exponent sign, four digits.
ResultText exponent_form(bool negative, const DecimalDigits& d) {
  std::array<char, 3> kept{};
  int exponent = d.exponent;
  if (d.count == 18) {
    // Rounded half up after the second digit.
    kept = {d.digits[0], d.digits[1], '0'};
    if (d.digits[2] >= '5' && increment(kept.data(), 2)) {
      kept = {'1', '0', '0'};
      ++exponent;
    }
  } else {
    // Rounded half up after the third digit; the first two are written. The 19-digit string
    // starts "1" and stays below "16", so no carry runs out of it.
    kept = {d.digits[0], d.digits[1], d.digits[2]};
    if (d.digits[3] >= '5') increment(kept.data(), 3);
    ++exponent;
  }

  ResultText text;
  Writer out(text);
  if (negative) out.put('-');
  out.put(kept[0]);
  out.put('.');
  out.put(kept[1]);
  out.put('E');
  out.put(exponent < 0 ? '-' : '+');
  const int shown = exponent < 0 ? -exponent : exponent;
  out.put(static_cast<char>('0' + shown / 1000 % 10));
  out.put(static_cast<char>('0' + shown / 100 % 10));
  out.put(static_cast<char>('0' + shown / 10 % 10));
  out.put(static_cast<char>('0' + shown % 10));
  return text;
}

// "-", the integer digits, and "." with `decimals` digits when there are any.
ResultText fixed_form(bool negative, const DecimalDigits& d, std::size_t decimals) {
  // The integer part and the decimals, from the front of the digit string; missing
  // positions are "0"; a carry out of the front adds a leading "1".
  std::array<char, 64> kept{};
  const std::size_t wanted = static_cast<std::size_t>(d.integer_digits) + decimals;
  std::size_t integer_digits = static_cast<std::size_t>(d.integer_digits);
  std::size_t first = 1;  // kept[0] is room for that carry
  assert(first + wanted <= kept.size());
  const std::size_t taken = std::min(wanted, d.count);
  std::memcpy(kept.data() + first, d.digits.data(), taken);
  std::memset(kept.data() + first + taken, '0', wanted - taken);
  if (d.count > wanted && d.digits[wanted] >= '5' && increment(kept.data() + first, wanted)) {
    kept[0] = '1';
    first = 0;
    ++integer_digits;
  }

  ResultText text;
  Writer out(text);
  if (negative) out.put('-');
  out.put({kept.data() + first, integer_digits});
  if (decimals > 0) {
    out.put('.');
    out.put({kept.data() + first + integer_digits, decimals});
  }
  return text;
}

// The same text as fixed_form where every written digit comes from N itself (no "0" to fill
// in), in integer arithmetic: with W the digits written and C the digits of N, the kept
// digits are N / 10^(C - W), plus one when the next digit, N / 10^(C - W - 1) mod 10, is 5
// or more. A carry out of the front is just a larger integer.
bool short_fixed_form(bool negative, const Scaled& s, std::size_t decimals, ResultText& text) {
  const std::size_t count = s.n >= kTenTo18 ? 19 : 18;
  const std::size_t wanted = static_cast<std::size_t>(s.exponent) + count - 17 + decimals;
  if (wanted > count) return false;
  std::uint64_t kept = s.n;
  if (wanted < count) {
    const std::uint64_t next = without_last_digits(s.n, count - wanted - 1);
    kept = next / 10 + (next % 10 >= 5 ? 1 : 0);
  }
  // kept <= 10^19, which fits: 20 digits at most, written from the back two at a time, then
  // as many leading zeros as make one integer digit.
  std::array<char, 24> digits;
  std::size_t at = digits.size();
  while (kept >= 10) {
    at -= 2;
    std::memcpy(digits.data() + at, kDigitPairs.data() + 2 * (kept % 100), 2);
    kept /= 100;
  }
  if (kept != 0 || at == digits.size()) digits[--at] = static_cast<char>('0' + kept);
  while (digits.size() - at < decimals + 1) digits[--at] = '0';

  Writer out(text);
  if (negative) out.put('-');
  const std::size_t written = digits.size() - at;
  const std::size_t integer_digits = written - decimals;
  out.put({digits.data() + at, integer_digits});
  if (decimals > 0) {
    out.put('.');
    out.put({digits.data() + at + integer_digits, decimals});
  }
  return true;
}

// The one place a value becomes digits; the dialogue's field only pads what this writes.
// Writes into `text`, which the callers return as it is: the common case builds the text
// where it ends up, with no copy read back over bytes just written. True for the exponent
// form.
bool unpadded_into(double value, std::size_t decimals, ResultText& text) {
  if (std::isnan(value)) return text = copied_text("Nan"), false;
  if (std::isinf(value)) return text = copied_text(value > 0 ? "+Inf" : "-Inf"), false;

  // The sign bit alone decides the minus, so -0 and negatives that round to 0 show "-0.00".
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const Scaled s = scaled(magnitude);
  if (magnitude >= 0x1p120) return text = exponent_form(negative, decimal_digits(s)), true;
  if (short_fixed_form(negative, s, decimals, text)) return false;
  text = fixed_form(negative, decimal_digits(s), decimals);
  return false;
}

struct Unpadded {
  ResultText text;
  bool exponent_form = false;
};

Unpadded unpadded(double value, std::size_t decimals) {
  Unpadded result;
  result.exponent_form = unpadded_into(value, decimals, result.text);
  return result;
}

// --- The shortest text that reads back ---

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

// `magnitude` (finite, > 0) rounded correctly to `significant` digits (1..17).
Decimal rounded_decimal(double magnitude, int significant) {
  // "d.ddde+x": the digits before the "e", and the exponent after it.
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::scientific, significant - 1);
  assert(error == std::errc{});
  Decimal d;
  const char* p = buffer.data();
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.m = d.m * 10 + static_cast<unsigned>(*p - '0');
  }
  int exponent = 0;
  std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
  d.q = exponent - (significant - 1);
  return d;
}

int digit_count(std::uint64_t m) {
  int count = 1;
  for (; m >= 10; m /= 10) ++count;
  return count;
}

// The layout of std::to_chars' shortest form for m * 10^q: fixed ("1076", "0.001") or
// exponent ("1e+22", "1.5e-07", at least two exponent digits), whichever is shorter, fixed
// when both are as long.
ResultText decimal_text(bool negative, Decimal d) {
  for (; d.m % 10 == 0; d.m /= 10) ++d.q;
  std::array<char, 20> digits{};
  const auto [digits_end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), d.m);
  assert(error == std::errc{});
  const int count = static_cast<int>(digits_end - digits.data());
  const std::string_view all(digits.data(), static_cast<std::size_t>(count));
  const int point_at = count + d.q;  // the point stands after this many digits

  const int shown_exponent = point_at - 1;
  const int exponent_digits =
      std::max(2, digit_count(static_cast<std::uint64_t>(shown_exponent < 0 ? -shown_exponent
                                                                            : shown_exponent)));
  const int exponent_length = count + (count > 1 ? 1 : 0) + 2 + exponent_digits;
  const int fixed_length = d.q >= 0 ? count + d.q : point_at > 0 ? count + 1 : 2 - point_at + count;

  ResultText text;
  Writer out(text);
  if (negative) out.put('-');
  if (fixed_length <= exponent_length) {
    if (d.q >= 0) {
      out.put(all);
      for (int i = 0; i < d.q; ++i) out.put('0');
    } else if (point_at > 0) {
      out.put(all.substr(0, static_cast<std::size_t>(point_at)));
      out.put('.');
      out.put(all.substr(static_cast<std::size_t>(point_at)));
    } else {
      out.put("0.");
      for (int i = point_at; i < 0; ++i) out.put('0');
      out.put(all);
    }
    return text;
  }
  out.put(all[0]);
  if (count > 1) {
    out.put('.');
    out.put(all.substr(1));
  }
  out.put(shown_exponent < 0 ? "e-" : "e+");
  char exponent[8];
  const auto [exponent_end, exponent_error] = std::to_chars(
      exponent, exponent + sizeof exponent, shown_exponent < 0 ? -shown_exponent : shown_exponent);
  assert(exponent_error == std::errc{});
  if (exponent_end - exponent < 2) out.put('0');
  out.put({exponent, static_cast<std::size_t>(exponent_end - exponent)});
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

// The other way round, our reader can take a decimal that lies just beyond the boundary to a
// neighbouring double to this one, and such a decimal may be shorter than any inside. It
// lies within the reader's error, at most six roundings of half an extended unit or about
// 3.3e-19 of the value, of the boundary m, so m's digits from that decimal's length on are
// all 0 or all 9 up to the 18th digit. Returns the shortest such decimal with fewer than
// `digits` significant digits that reads back, if any.
std::optional<ResultText> beyond_a_boundary(double value, int digits) {
  constexpr std::ptrdiff_t kChecked = 18;  // digits of m that must be uniform after the cut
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
    std::array<char, 48> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), boundary,
                                            std::chars_format::scientific, 19);
    assert(error == std::errc{});
    std::array<char, 20> m{};
    const char* p = text.data();
    for (std::size_t i = 0; *p != 'e'; ++p) {
      if (*p != '.') m[i++] = *p;
    }
    int exponent = 0;
    std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);

    // From the shortest length on, the first whose cut-off digits are uniform.
    for (int length = 1; length < found_digits; ++length) {
      const auto cut = m.begin() + length;
      const bool zeros = std::all_of(cut, m.begin() + kChecked, [](char c) { return c == '0'; });
      const bool nines = std::all_of(cut, m.begin() + kChecked, [](char c) { return c == '9'; });
      if (!zeros && !nines) continue;
      Decimal d;
      for (auto i = m.begin(); i != cut; ++i) d.m = d.m * 10 + static_cast<unsigned>(*i - '0');
      if (nines) ++d.m;
      d.q = exponent - (length - 1);
      const ResultText candidate = decimal_text(negative, d);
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

ResultText format_result(double value) {
  // The exponent form is ten characters with a space standing for the plus sign.
  const Unpadded text = unpadded(value, 2);
  return padded(text.text.view(), text.exponent_form ? 10 : kFieldWidth);
}

ResultText format_fixed(double value, int decimals) {
  assert(decimals >= 0 && decimals <= kMaxDecimals);
  ResultText text;
  unpadded_into(value, static_cast<std::size_t>(decimals), text);
  return text;
}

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
