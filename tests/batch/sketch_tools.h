// What the sketch tests look at a picture with: a folder of their own, files in and out, the
// tools a user has (xmllint, rsvg-convert) found on PATH and run, and a PNG read back by its
// pixels through libpng. The first base line's (and so a book's first) marker colour,
// #d62728, is the picture's documented colour.
#ifndef OFFSET_SURVEY_TESTS_BATCH_SKETCH_TOOLS_H
#define OFFSET_SURVEY_TESTS_BATCH_SKETCH_TOOLS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/program_run.h"

#if OFFSET_SURVEY_HAVE_PNG
#include <png.h>
#endif

namespace offset_survey::testing {

// A folder of the test's own, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "sketch-test-XXXXXX").string();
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

inline std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A program on PATH, or empty.
inline std::string find_tool(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

inline ProgramRun run_tool(const std::string& binary, std::vector<std::string> arguments) {
  RunOptions options;
  options.binary = binary;
  options.arguments = std::move(arguments);
  options.time_limit = std::chrono::seconds(120);
  return run_program(options);
}

// Without the tool a developer's plain build skips the test; a build that asks for every
// test (the presets, CI) fails it instead, so that no run there passes with it left out.
#if OFFSET_SURVEY_TESTS_MAY_SKIP
#define SKIP_OR_FAIL GTEST_SKIP
#else
#define SKIP_OR_FAIL FAIL
#endif

#define REQUIRE_TOOL(variable, name, package)                                \
  const std::string variable = find_tool(name);                              \
  if ((variable).empty()) {                                                  \
    SKIP_OR_FAIL() << name " is not installed (Debian package " package ")"; \
  }

// For EXPECT_TRUE: xmllint reads the file as well-formed XML without a word.
inline ::testing::AssertionResult parses(const std::string& xmllint, const std::string& path) {
  const ProgramRun run = run_tool(xmllint, {"--noout", path});
  if (run.status == 0 && run.err.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "xmllint --noout " << path << ": status " << run.status << ": " << run.err;
}

using Rgb = std::array<std::uint8_t, 3>;
inline constexpr Rgb kFirstMarker{0xd6, 0x27, 0x28};

struct Image {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> rgb;
  bool is(std::size_t column, std::size_t row, const Rgb& colour) const {
    const std::uint8_t* pixel = &rgb[(row * width + column) * 3];
    return pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2];
  }
};

#if OFFSET_SURVEY_HAVE_PNG
// An SVG file as rsvg-convert renders it.
inline void render_file(const std::string& rsvg, const std::string& svg_path, Image& image) {
  const std::string png_path = svg_path + ".png";
  const ProgramRun rendered = run_tool(rsvg, {"-f", "png", "-o", png_path, svg_path});
  ASSERT_EQ(rendered.status, 0) << rendered.err;

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&png, png_path.c_str()), 0) << png.message;
  png.format = PNG_FORMAT_RGB;
  image.width = png.width;
  image.height = png.height;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  ASSERT_NE(png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr), 0) << png.message;
}
#endif

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_BATCH_SKETCH_TOOLS_H
