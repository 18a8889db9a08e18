// The README's parts on alignments ("Along an alignment", "Heights", "Setting out" and
// "Checking what was staked"), run as a reader runs them: the files they show are written
// into a folder of their own beside a copy of examples/, each command of their sh displays is
// run there as written, and what the README says a command writes (and says on standard
// error) is what it does. The road they show is the one in examples/, so the two cannot
// drift apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/program_run.h"

namespace offset_survey::testing::readme_alignment_test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "build/offset-survey-batch";

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// One fenced display: its language, its text, and the last line of prose between it and the
// display before it (empty where there is none).
struct Display {
  std::string language;
  std::string text;
  std::string said_before;
};

// The displays between `heading` and the next heading of its level or above.
std::vector<Display> displays_under(const std::string& markdown, std::string_view heading) {
  std::vector<Display> displays;
  std::istringstream lines(markdown);
  std::string line;
  bool inside = false;
  Display* open = nullptr;
  std::string prose;
  while (std::getline(lines, line)) {
    if (open == nullptr && line.rfind('#', 0) == 0) {
      if (inside && line.rfind("###", 0) != 0) break;
      inside = line == heading;
      continue;
    }
    if (!inside) continue;
    if (line.rfind("```", 0) == 0) {
      if (open != nullptr) {
        open = nullptr;
        prose.clear();  // a display right after another has no prose of its own
      } else {
        displays.push_back({line.substr(3), "", prose});
        open = &displays.back();
      }
    } else if (open != nullptr) {
      open->text += line + "\n";
    } else if (!line.empty()) {
      prose = line;
    }
  }
  return displays;
}

// The file a display shows, where the prose before it ends with "`NAME`:".
std::string shown_file_name(const Display& display) {
  const std::string& said = display.said_before;
  if (said.size() < 4 || said.substr(said.size() - 2) != "`:") return {};
  const std::size_t open = said.rfind('`', said.size() - 3);
  if (open == std::string::npos) return {};
  return said.substr(open + 1, said.size() - 3 - open);
}

// The words of a command display, its continued lines joined. The README's commands quote
// nothing, so blanks alone part the words.
std::vector<std::string> command_words(const std::string& text) {
  std::string joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    joined += text[i];
  }
  std::istringstream stream(joined);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// What the command of display `i` says on standard error: the display after its output
// whose prose begins "and says on standard error", else nothing.
const Display* standard_error_display(const std::vector<Display>& displays, std::size_t i) {
  if (i + 2 >= displays.size()) return nullptr;
  const Display& after = displays[i + 2];
  return after.said_before.starts_with("and says on standard error") ? &after : nullptr;
}

std::string said_on_standard_error(const std::vector<Display>& displays, std::size_t i) {
  const Display* said = standard_error_display(displays, i);
  return said != nullptr ? said->text : std::string();
}

// The exit status that prose names ("with exit status 1"), else 0.
int exit_status_said(const std::vector<Display>& displays, std::size_t i) {
  const Display* said = standard_error_display(displays, i);
  constexpr std::string_view kStatus = "exit status ";
  if (said == nullptr) return 0;
  const std::size_t at = said->said_before.find(kStatus);
  return at == std::string::npos ? 0 : std::atoi(said->said_before.c_str() + at + kStatus.size());
}

class ReadmeAlongAnAlignment : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "readme-test-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) FAIL() << "mkdtemp failed";
    dir_ = name;
    fs::copy(source_ / "examples", dir_ / "examples", fs::copy_options::recursive);
    readme_ = read_file(source_ / "README.md");
    displays_ = displays_under(readme_, "### Along an alignment");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The command of `words`, run in the test's folder as a reader runs it in the clone.
  ProgramRun run(const std::vector<std::string>& words) const {
    RunOptions options;
    options.binary = OFFSET_SURVEY_BATCH_BINARY;
    options.arguments.assign(words.begin() + 1, words.end());
    const std::string folder = dir_.string();
    options.before_exec = [folder] {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
    };
    return run_program(options);
  }

  // Each file the displays show written, each command run, and what follows "writes"
  // compared with its standard output; what follows prose ending "which begin", with its
  // beginning.
  void expect_commands_write_what_is_shown(const std::vector<Display>& displays) const;

  const fs::path source_ = OFFSET_SURVEY_SOURCE_DIR;
  fs::path dir_;
  std::string readme_;
  std::vector<Display> displays_;
};

void ReadmeAlongAnAlignment::expect_commands_write_what_is_shown(
    const std::vector<Display>& displays) const {
  int commands = 0;
  for (std::size_t i = 0; i < displays.size(); ++i) {
    const Display& display = displays[i];
    if (const std::string name = shown_file_name(display); !name.empty()) {
      std::ofstream(dir_ / name, std::ios::binary) << display.text;
      continue;
    }
    if (display.language != "sh") continue;
    SCOPED_TRACE(display.text);
    const std::vector<std::string> words = command_words(display.text);
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(words.front(), kProgram);
    const ProgramRun got = run(words);
    ++commands;
    const std::string expected_err = said_on_standard_error(displays, i);
    EXPECT_EQ(got.err, expected_err);
    EXPECT_EQ(got.status, exit_status_said(displays, i));
    // "writes", then what: the very bytes of standard output.
    if (i + 1 < displays.size() && displays[i + 1].said_before == "writes") {
      EXPECT_EQ(got.out, displays[i + 1].text);
      ++i;
    } else if (i + 1 < displays.size() && displays[i + 1].said_before.ends_with("which begin")) {
      EXPECT_EQ(got.out.substr(0, displays[i + 1].text.size()), displays[i + 1].text);
      ++i;
    }
  }
  EXPECT_GT(commands, 0) << "no command found";
}

TEST_F(ReadmeAlongAnAlignment, ShowsTheRoadOfTheExamplesFolder) {
  ASSERT_FALSE(displays_.empty()) << "no part \"### Along an alignment\" in README.md";
  EXPECT_EQ(displays_.front().language, "xml");
  EXPECT_EQ(displays_.front().text, read_file(source_ / "examples/road.xml"));
}

TEST_F(ReadmeAlongAnAlignment, EveryCommandWritesWhatTheReadmeShows) {
  expect_commands_write_what_is_shown(displays_);
}

// The profile it shows is the one of examples/road-profile.xml, which is the road of
// examples/road.xml with that profile and nothing else, so every other example keeps its
// output.
TEST_F(ReadmeAlongAnAlignment, HeightsShowTheRoadWithTheProfileOfTheExamplesFolder) {
  const std::vector<Display> heights = displays_under(readme_, "### Heights");
  ASSERT_FALSE(heights.empty()) << "no part \"### Heights\" in README.md";
  EXPECT_EQ(heights.front().language, "xml");
  std::string with_profile = read_file(source_ / "examples/road-profile.xml");
  const std::size_t at = with_profile.find(heights.front().text);
  ASSERT_NE(at, std::string::npos);
  with_profile.erase(at, heights.front().text.size());
  EXPECT_EQ(with_profile, read_file(source_ / "examples/road.xml"));
}

TEST_F(ReadmeAlongAnAlignment, EveryHeightsCommandWritesWhatTheReadmeShows) {
  expect_commands_write_what_is_shown(displays_under(readme_, "### Heights"));
}

TEST_F(ReadmeAlongAnAlignment, EverySettingOutCommandWritesWhatTheReadmeShows) {
  const std::vector<Display> setting_out = displays_under(readme_, "### Setting out");
  ASSERT_FALSE(setting_out.empty()) << "no part \"### Setting out\" in README.md";
  expect_commands_write_what_is_shown(setting_out);
}

TEST_F(ReadmeAlongAnAlignment, EveryAsStakedCommandWritesWhatTheReadmeShows) {
  expect_commands_write_what_is_shown(displays_under(readme_, "### Checking what was staked"));
}

}  // namespace
}  // namespace offset_survey::testing::readme_alignment_test
