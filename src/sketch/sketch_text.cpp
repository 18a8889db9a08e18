#include "sketch/sketch_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace offset_survey::sketch {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";     // U+2026

// The length of the UTF-8 sequence at the start of `text` and its code point, or 0 when it
// is not a well-formed sequence (overlong, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8_sequence(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t size = 0;
  unsigned low = 0x80;  // the allowed range of the second byte
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned next = byte(i);
    if (next < (i == 1 ? low : 0x80u) || next > (i == 1 ? high : 0xBFu)) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  return size;
}

bool is_xml_char(char32_t code) {
  if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
  return code != 0xFFFE && code != 0xFFFF;
}

// The advance of each printable ASCII character in DejaVu Sans, the sans-serif font of a
// Debian system, in thousandths of an em, rounded up: as rsvg-convert draws them.
constexpr std::array<std::uint16_t, 95> kAdvances{
    318, 401, 460, 838, 637, 950, 780,  275, 390, 390, 500, 838, 318, 361, 318, 337,  // ' '../
    637, 637, 637, 637, 637, 637, 637,  637, 637, 637,                                // 0..9
    337, 337, 838, 838, 838, 531, 1000,                                               // :..@
    712, 686, 699, 770, 632, 575, 775,  752, 295, 295, 656, 557, 863,                 // A..M
    748, 787, 603, 787, 695, 635, 593,  732, 684, 989, 685, 611, 685,                 // N..Z
    390, 337, 390, 838, 500, 500,                                                     // [..`
    613, 635, 550, 635, 616, 352, 635,  634, 278, 278, 579, 278, 974,                 // a..m
    634, 612, 635, 635, 394, 521, 392,  634, 592, 818, 592, 592, 525,                 // n..z
    637, 337, 637, 838};                                                              // {..~
static_assert(kAdvances.back() == 838, "one advance for each of the 95 characters");
// Any other character: wider than every glyph seen of Latin, Greek, Cyrillic, CJK, the
// replacement character and the fallback box.
constexpr Ext kOtherAdvance = 1250;
constexpr Ext kSpaceAdvance = 318;  // tab, LF and CR are drawn as a space

Ext ascii_advance(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (code >= 0x20 && code < 0x7F) return kAdvances[code - 0x20];
  return code == '\t' || code == '\n' || code == '\r' ? kSpaceAdvance : kOtherAdvance;
}

// The character an entity of xml_text stands for.
char entity_character(std::string_view name) {
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  return '&';
}

std::string decimal(std::int64_t value) {
  std::array<char, 24> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

// A power of ten written with superscript digits: 296 -> "10²⁹⁶", -7 -> "10⁻⁷".
std::string power_of_ten(int exponent) {
  static constexpr std::array<std::string_view, 10> kSuperscripts{
      "\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",     "\xE2\x81\xB4",
      "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};
  std::string text = "10";
  if (exponent < 0) text += "\xE2\x81\xBB";  // superscript minus
  for (const char digit : decimal(std::abs(static_cast<std::int64_t>(exponent)))) {
    text += kSuperscripts[static_cast<std::size_t>(digit - '0')];
  }
  return text;
}

}  // namespace

std::string xml_text(std::string_view text, std::size_t max_bytes) {
  std::string result;
  std::size_t taken = 0;
  while (taken < text.size()) {
    char32_t code = 0;
    std::size_t size = utf8_sequence(text.substr(taken), code);
    if (taken + std::max<std::size_t>(size, 1) > max_bytes) {
      result += kEllipsis;
      break;
    }
    if (size == 0 || !is_xml_char(code)) {
      result += kReplacement;
      size = std::max<std::size_t>(size, 1);
    } else {
      switch (code) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        default: result += text.substr(taken, size); break;
      }
    }
    taken += size;
  }
  return result;
}

Ext RoundLength::value() const {
  return digits == 0 ? 0 : static_cast<Ext>(digits) * std::pow(10.0L, exponent);
}

namespace {

// The power of ten 10^exponent at or below `v` (> 0, finite) and within a factor of ten.
struct Decade {
  int exponent = 0;
  Ext power = 1;
};

Decade decade_of(Ext v) {
  Decade decade{static_cast<int>(std::floor(std::log10(v))), 0};
  decade.power = std::pow(10.0L, decade.exponent);
  if (decade.power * 10 <= v) {  // log10 a little short of an exact power
    decade.power *= 10;
    ++decade.exponent;
  }
  return decade;
}

}  // namespace

RoundLength round_up(Ext least) {
  const auto [exponent, power] = decade_of(least);
  for (const std::int64_t multiple : {1, 2, 5}) {
    if (static_cast<Ext>(multiple) * power >= least) return {multiple, exponent};
  }
  return {1, exponent + 1};
}

RoundLength round_down(Ext most) {
  const auto [exponent, power] = decade_of(most);
  for (const std::int64_t multiple : {5, 2}) {
    if (static_cast<Ext>(multiple) * power <= most) return {multiple, exponent};
  }
  return {1, exponent};
}

namespace {

// digits·10^exponent (digits > 0, without trailing zeros) as a short number: plain while it
// needs at most `whole_digits` digits before the point and six after, else d.ddd×10ⁿ.
std::string round_number(std::int64_t digits, int exponent, int whole_digits) {
  const std::string text = decimal(digits);
  const int count = static_cast<int>(text.size());
  if (exponent >= 0 && count + exponent <= whole_digits) {
    return text + std::string(static_cast<std::size_t>(exponent), '0');
  }
  const int before = count + exponent;  // digits before the point
  if (exponent < 0 && exponent >= -6 && before <= whole_digits) {
    const std::string whole = before > 0 ? text.substr(0, static_cast<std::size_t>(before)) : "0";
    const std::string zeros(static_cast<std::size_t>(std::max(0, -before)), '0');
    const std::string fraction = text.substr(static_cast<std::size_t>(std::max(0, before)));
    return whole + '.' + zeros + fraction;
  }
  const std::string mantissa = count == 1 ? text : text.substr(0, 1) + '.' + text.substr(1);
  return mantissa + "\xC3\x97" + power_of_ten(count - 1 + exponent);
}

// The length without its trailing zeros, which go into its exponent.
RoundLength without_trailing_zeros(RoundLength length) {
  while (length.digits % 10 == 0) {
    length.digits /= 10;
    ++length.exponent;
  }
  return length;
}

constexpr int kLengthWholeDigits = 6;
constexpr int kStationWholeDigits = 9;

}  // namespace

std::string length_text(RoundLength length, std::string_view unit) {
  const bool metres = unit.empty() || unit == "m";
  const std::string other = " " + std::string(unit);
  if (length.digits <= 0) return metres ? "0 m" : "0" + other;
  length = without_trailing_zeros(length);
  if (!metres) return round_number(length.digits, length.exponent, kLengthWholeDigits) + other;
  // The place of the leading digit: 0 for units, 3 for thousands.
  const int order = static_cast<int>(decimal(length.digits).size()) - 1 + length.exponent;
  if (order >= 3) {
    return round_number(length.digits, length.exponent - 3, kLengthWholeDigits) + " km";
  }
  return round_number(length.digits, length.exponent, kLengthWholeDigits) + " m";
}

std::string station_text(RoundLength station) {
  if (station.digits == 0) return "0";
  const std::string sign = station.digits < 0 ? "-" : "";
  // A tick's station is its interval's digits (1, 2 or 5) times a count far below 2^62.
  station.digits = station.digits < 0 ? -station.digits : station.digits;
  station = without_trailing_zeros(station);
  return sign + round_number(station.digits, station.exponent, kStationWholeDigits);
}

int station_decimals(RoundLength interval) { return std::max(2, 1 - interval.exponent); }

std::string station_text(Ext station, int decimals) {
  constexpr int kMostDecimals = 7;
  const auto value = static_cast<double>(station);
  if (!(std::fabs(value) < 1e9) || decimals > kMostDecimals) return coordinate_text(value);
  std::array<char, 32> text{};  // at most 9 digits, the point, 7 decimals and a sign
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, decimals);
  std::string written(text.data(), result.ptr);
  if (written.front() == '-' && written.find_first_not_of("-0.") == std::string::npos) {
    written.erase(0, 1);
  }
  return written;
}

std::string coordinate_text(double value) {
  std::array<char, 32> text{};  // the shortest form of a double has at most 24 characters
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

Ext text_width(std::string_view xml, Ext font_size) {
  Ext thousandths = 0;
  for (std::size_t at = 0; at < xml.size(); ++at) {
    const auto byte = static_cast<unsigned char>(xml[at]);
    if (byte == '&') {
      const std::size_t end = xml.find(';', at);
      const std::size_t stop = end == std::string_view::npos ? xml.size() : end;
      thousandths += ascii_advance(entity_character(xml.substr(at + 1, stop - at - 1)));
      at = stop;
    } else if (byte < 0x80) {
      thousandths += ascii_advance(static_cast<char>(byte));
    } else if (byte >= 0xC0) {  // the lead byte of a character; its other bytes add nothing
      thousandths += kOtherAdvance;
    }
  }
  return thousandths / 1000 * font_size;
}

}  // namespace offset_survey::sketch
