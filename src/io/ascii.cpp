/*
 * Lowers a copy byte by byte; length and non-ASCII bytes stay unchanged.
 */
#include "io/ascii.h"

namespace offset_survey::io {

std::string ascii_lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ascii_lower(c);
  return result;
}

}  // namespace offset_survey::io
