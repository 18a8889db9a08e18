// CSV text split into rows and fields, for tests that compare what a program wrote: a
// field's quotes are taken away, a quoted delimiter kept. Lines are split at '\n' only,
// which the small files of the tests allow.
#ifndef OFFSET_SURVEY_TESTS_BATCH_CSV_TEXT_H
#define OFFSET_SURVEY_TESTS_BATCH_CSV_TEXT_H

#include <sstream>
#include <string>
#include <vector>

namespace offset_survey::testing {

inline std::vector<std::string> split_csv_line(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

inline std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) rows.push_back(split_csv_line(line));
  return rows;
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_BATCH_CSV_TEXT_H
