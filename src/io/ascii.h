// ASCII text as both programs compare it: the case of a letter, and the blanks around a
// word. Only the 26 ASCII letters have a case here, whatever the locale, and only space and
// tab are blanks, so that the same bytes are read the same way on every machine.
#ifndef OFFSET_SURVEY_IO_ASCII_H
#define OFFSET_SURVEY_IO_ASCII_H

#include <string>
#include <string_view>

namespace offset_survey::io {

// 'A'..'Z' to 'a'..'z'; any other byte as it is.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// `text` with its ASCII letters in lower case. "Chainage" -> "chainage"
std::string ascii_lowered(std::string_view text);

// The two below are inline: both programs call them on every field of every row.

// Whether `text` is `lower` in any case of its ASCII letters. ("LeFt", "left") -> true
inline bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

// `text` without the spaces and tabs around it. " \t12.5 " -> "12.5"
inline std::string_view trim_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_ASCII_H
