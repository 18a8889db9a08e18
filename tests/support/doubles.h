// Doubles in the tests' tables and failure messages: infinity by a short name, and a value
// with every bit shown, as C's %a writes it (hex(0.1) == "0x1.999999999999ap-4").
#ifndef OFFSET_SURVEY_TESTS_SUPPORT_DOUBLES_H
#define OFFSET_SURVEY_TESTS_SUPPORT_DOUBLES_H

#include <cstdio>
#include <limits>
#include <string>

namespace offset_survey::testing {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline std::string hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_SUPPORT_DOUBLES_H
