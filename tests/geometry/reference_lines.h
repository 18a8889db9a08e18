// The lines of a reference script's table, each as its words, for the tests that read one.
#ifndef OFFSET_SURVEY_TESTS_GEOMETRY_REFERENCE_LINES_H
#define OFFSET_SURVEY_TESTS_GEOMETRY_REFERENCE_LINES_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace offset_survey::tests {

struct ReferenceLine {
  std::string text;
  std::vector<std::string> words;
};

inline std::vector<ReferenceLine> read_reference_lines(const char* path) {
  std::vector<ReferenceLine> lines;
  std::ifstream file(path);
  for (std::string text; std::getline(file, text);) {
    std::istringstream fields(text);
    ReferenceLine line{text, {}};
    for (std::string word; fields >> word;) line.words.push_back(word);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace offset_survey::tests

#endif  // OFFSET_SURVEY_TESTS_GEOMETRY_REFERENCE_LINES_H
