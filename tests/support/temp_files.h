// Files of a test's own: a folder removed with everything in it, and files written and read
// whole.
#ifndef OFFSET_SURVEY_TESTS_SUPPORT_TEMP_FILES_H
#define OFFSET_SURVEY_TESTS_SUPPORT_TEMP_FILES_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace offset_survey::testing {

// A folder of the test's own, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string name =
        (std::filesystem::temp_directory_path() / "offset-survey-test-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

// The file `name` in `folder`, written with `bytes`: its path.
inline std::string written(const TempFolder& folder, std::string_view name,
                           std::string_view bytes) {
  const std::string path = folder / name;
  write_file(path, bytes);
  return path;
}

inline std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_SUPPORT_TEMP_FILES_H
