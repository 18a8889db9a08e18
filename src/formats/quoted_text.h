// A file's text as a message quotes it, cut as the field book's fields are, so that a
// message stays a line whatever the file holds.
#ifndef OFFSET_SURVEY_FORMATS_QUOTED_TEXT_H
#define OFFSET_SURVEY_FORMATS_QUOTED_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace offset_survey::formats {

// The most of a file's text a message quotes, as of a field in the book.
inline constexpr std::size_t kQuotedTextBytes = 64;

// `text` in double quotes, cut after kQuotedTextBytes bytes with "..." before the closing
// quote where it was cut. "abc" -> "\"abc\""; 100 x's -> 64 x's and "..." in quotes.
inline std::string quoted(std::string_view text) {
  if (text.size() <= kQuotedTextBytes) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kQuotedTextBytes)) + "...\"";
}

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_QUOTED_TEXT_H
