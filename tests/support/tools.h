// The tools a user has (xmllint, ogrinfo, rsvg-convert) found on PATH and run on what the
// programs wrote; a test whose tool is missing is skipped in a developer's plain build and
// fails where every test was asked for.
#ifndef OFFSET_SURVEY_TESTS_SUPPORT_TOOLS_H
#define OFFSET_SURVEY_TESTS_SUPPORT_TOOLS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program_run.h"

namespace offset_survey::testing {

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

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_SUPPORT_TOOLS_H
