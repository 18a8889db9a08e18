// Replays the inputs committed under fuzz/corpus/TARGET through a fuzz target's property
// checks, built with the program's own compiler (and so also under the sanitizers): the
// hand-made seeds and each input that once broke a property.
#ifndef OFFSET_SURVEY_TESTS_FUZZ_CORPUS_H
#define OFFSET_SURVEY_TESTS_FUZZ_CORPUS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/check.h"

namespace offset_survey::fuzz {

struct FuzzTarget {
  const char* name;
  void (*one_input)(const std::uint8_t*, std::size_t);
};

inline void expect_corpus_keeps_properties(const FuzzTarget& target) {
  const std::filesystem::path corpus =
      std::filesystem::path(__FILE__).parent_path() / "../fuzz/corpus" / target.name;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty()) << "no inputs under " << corpus;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
      target.one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    } catch (const PropertyBroken& broken) {
      ADD_FAILURE() << broken.what();
    }
  }
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_TESTS_FUZZ_CORPUS_H
