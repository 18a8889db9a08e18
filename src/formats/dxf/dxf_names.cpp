#include "formats/dxf/dxf_names.h"

#include <cstdint>
#include <cstdio>

namespace offset_survey::formats::dxf {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The character that starts `text` and its length in bytes; kInvalid for a byte that does
// not start a well-formed UTF-8 sequence (its length then 1).
char32_t next_character(std::string_view text, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  length = 1;
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead >= 0xF5) return kInvalid;
  const std::size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  if (text.size() <= more) return kInvalid;
  char32_t character = lead & (0x3Fu >> more);
  for (std::size_t i = 1; i <= more; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return kInvalid;
    character = (character << 6) | (byte & 0x3F);
  }
  // Overlong forms, surrogates and beyond U+10FFFF are not UTF-8.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (character < kLeast[more] || (character >= 0xD800 && character < 0xE000) ||
      character > 0x10FFFF) {
    return kInvalid;
  }
  length = more + 1;
  return character;
}

bool is_control(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

// Each character of `utf8` through `put`, which receives it (kInvalid for a byte that is
// not UTF-8).
template <typename Put>
void each_character(std::string_view utf8, Put put) {
  while (!utf8.empty()) {
    std::size_t length = 0;
    put(next_character(utf8, length));
    utf8.remove_prefix(length);
  }
}

}  // namespace

std::string dxf_text(std::string_view utf8) {
  std::string text;
  each_character(utf8, [&](char32_t character) {
    if (character == kInvalid || character > 0xFFFF) {
      text += '?';
    } else if (is_control(character)) {
      text += ' ';
    } else if (character == '^') {
      text += "^ ";  // DXF's caret escapes a control character; "^ " is the caret itself
    } else if (character < 0x100) {
      text += static_cast<char>(character);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(character));
      text += escape;
    }
  });
  return text;
}

std::string layer_name(std::string_view utf8) {
  constexpr std::string_view kRefused = "<>/\\\":;?*|=`^";
  std::string name;
  each_character(utf8, [&](char32_t character) {
    const bool kept = character < 0x100 && !is_control(character) &&
                      kRefused.find(static_cast<char>(character)) == std::string_view::npos;
    name += kept ? static_cast<char>(character) : '_';
  });
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "_";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace offset_survey::formats::dxf
