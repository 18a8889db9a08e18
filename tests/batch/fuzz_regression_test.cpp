// The field-book fuzz targets' properties over every input committed under fuzz/corpus,
// built with the program's own compiler (and so also run by the sanitizer build).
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
#include "../../fuzz/batch_book_fuzz.cpp"
#include "../../fuzz/csv_rows_fuzz.cpp"

namespace offset_survey::fuzz {
namespace {

const std::filesystem::path kCorpora =
    std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus";

TEST(BatchFuzzRegression, EveryCommittedInputKeepsTheTargetsProperties) {
  struct Target {
    const char* name;
    void (*one_input)(const std::uint8_t*, std::size_t);
  };
  const Target targets[] = {
      {"csv_rows", csv_rows_target::one_input},
      {"batch_book", batch_book_target::one_input},
  };
  for (const Target& target : targets) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpora / target.name)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "no inputs under " << (kCorpora / target.name);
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
}

}  // namespace
}  // namespace offset_survey::fuzz
