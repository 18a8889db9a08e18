// The fuzz targets' properties, run by the ordinary tests (and so by the sanitizer build)
// over every input committed under fuzz/corpus: the hand-made seeds and each input that
// once broke a property. Built here with the program's own compiler, not the fuzzers'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
#define OFFSET_SURVEY_FUZZ_CHECKS_THROW
#include "../../fuzz/answer_reader_fuzz.cpp"
#include "../../fuzz/dialogue_fuzz.cpp"
#include "../../fuzz/result_format_fuzz.cpp"

namespace offset_survey::fuzz {
namespace {

const std::filesystem::path kCorpora =
    std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus";

std::vector<std::filesystem::path> inputs_of(const char* target) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpora / target)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegression, EveryCommittedInputKeepsTheTargetsProperties) {
  struct Target {
    const char* name;
    void (*one_input)(const std::uint8_t*, std::size_t);
  };
  const Target targets[] = {
      {"answer_reader", answer_reader_target::one_input},
      {"result_format", result_format_target::one_input},
      {"dialogue", dialogue_target::one_input},
  };
  for (const Target& target : targets) {
    const std::vector<std::filesystem::path> files = inputs_of(target.name);
    EXPECT_FALSE(files.empty()) << "no inputs under " << (kCorpora / target.name);
    for (const auto& file : files) {
      SCOPED_TRACE(file.string());
      const std::string bytes = bytes_of(file);
      try {
        target.one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      } catch (const PropertyBroken& broken) {
        ADD_FAILURE() << broken.what();
      }
    }
  }
}

}  // namespace
}  // namespace offset_survey::fuzz
