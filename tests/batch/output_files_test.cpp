// The files a run writes, through the real binary: every pending output removed when a
// signal ends the run, however many there are; two spellings of one file told as one, for
// the outputs among themselves and against what the run reads; the permission bits a new
// file gets.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"

namespace offset_survey::testing::output_files_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBase = "--base=0,0,100,0";
constexpr const char* kBook = "chainage,offset,side\n10,5,left\n";

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until `folder` holds `count` entries, for at most ten seconds.
bool holds_within(const fs::path& folder, std::size_t count) {
  for (int i = 0; i < 1000; ++i) {
    if (names_in(folder).size() == count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// `tail -f book.csv | offset-survey-batch --output r.csv --sketch plan.svg` ends by a
// signal with both outputs pending: each is removed, the old files stay as they were, and
// the program dies of the signal.
TEST(PendingOutputs, ASignalRemovesEveryPendingOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> outputs;  // the old files, each written by one option
    std::vector<std::string> options;
    bool gis;
  };
  const std::vector<Case> cases = {
      {"results and sketch", {"r.csv", "plan.svg"}, {"--output", "--sketch"}, false},
      {"a file set and a sketch", {"r.shp", "plan.svg"}, {"--output", "--sketch"}, true},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal));
      if (c.gis && !OFFSET_SURVEY_HAVE_GIS) continue;
      const TempFolder folder;
      std::vector<std::string> arguments{kBase};
      for (std::size_t i = 0; i < c.outputs.size(); ++i) {
        write_file(folder / c.outputs[i], "old " + c.outputs[i]);
        arguments.insert(arguments.end(), {c.options[i], folder / c.outputs[i]});
      }
      InteractiveRun run(Console::pipes, OFFSET_SURVEY_BATCH_BINARY, arguments);
      run.type(kBook);
      // Each output's temporary file (or folder) beside the old ones.
      ASSERT_TRUE(holds_within(folder.path(), 2 * c.outputs.size()));
      ASSERT_EQ(::kill(run.pid(), signal), 0);
      const ProgramRun end = run.finish();
      EXPECT_EQ(end.signal, signal);
      EXPECT_EQ(end.err, "");
      for (const std::string& old : c.outputs) EXPECT_EQ(read_file(folder / old), "old " + old);
      EXPECT_EQ(names_in(folder.path()).size(), c.outputs.size());
    }
  }
}

// Two options naming one file, however spelled, or an output that is an input under another
// name: status 2 before anything is read or written.
TEST(FileClashes, OneFileUnderTwoNamesIsRefusedBeforeAnything) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;  // "@" stands for the test's folder
    std::string err;
  };
  const std::vector<Case> cases = {
      {"--output and --sketch, spelled apart, not there yet",
       {kBase, "--output", "@/r.csv", "--sketch", "@/./r.csv"},
       "--sketch: will not write over '@/./r.csv': it is the --output file"},
      {"--output and --sketch through a folder and back",
       {kBase, "--output", "@/sub/../r.csv", "--sketch", "@/r.csv"},
       "--sketch: will not write over '@/r.csv': it is the --output file"},
      {"--sketch a hard link of the old results",
       {kBase, "--output", "@/old.csv", "--sketch", "@/linked.svg"},
       "--sketch: will not write over '@/linked.svg': it is the --output file"},
      {"--output a hard link of the book",
       {kBase, "--output", "@/book-link.csv"},
       "--output: will not write over '@/book-link.csv': it is the field book"},
      {"--sketch the alignment under another spelling",
       {"--alignment", "@/road.csv", "--sketch", "@/sub/../road.csv"},
       "--sketch: will not write over '@/sub/../road.csv': it is the alignment file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const std::string at = folder.path().string();
    fs::create_directory(folder / "sub");
    write_file(folder / "book.csv", kBook);
    write_file(folder / "old.csv", "old results");
    write_file(folder / "road.csv", "x,y\n0,0\n100,0\n");
    fs::create_hard_link(folder / "old.csv", folder / "linked.svg");
    fs::create_hard_link(folder / "book.csv", folder / "book-link.csv");
    const std::vector<std::string> before = names_in(folder.path());
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      arguments.push_back(argument[0] == '@' ? at + argument.substr(1) : argument);
    }
    arguments.push_back(folder / "book.csv");
    const ProgramRun run = run_batch(arguments);
    std::string err = c.err;
    for (std::size_t i; (i = err.find('@')) != std::string::npos;) err.replace(i, 1, at);
    EXPECT_EQ(run.err, "offset-survey-batch: " + err + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(names_in(folder.path()), before);
    EXPECT_EQ(read_file(folder / "old.csv"), "old results");
    EXPECT_EQ(read_file(folder / "book.csv"), kBook);
  }
}

// A new file has the bits any new file gets there: rw for all, less the umask.
TEST(NewFiles, GetThePermissionBitsTheUmaskLeaves) {
  struct Case {
    const char* option;
    const char* name;
    bool gis;
  };
  for (const Case& c : {Case{"--output", "r.csv", false}, Case{"--sketch", "plan.svg", false},
                        Case{"--output", "r.gpkg", true}}) {
    SCOPED_TRACE(c.name);
    if (c.gis && !OFFSET_SURVEY_HAVE_GIS) continue;
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{007}}) {
      const TempFolder folder;
      RunOptions options;
      options.binary = OFFSET_SURVEY_BATCH_BINARY;
      options.arguments = {kBase, c.option, folder / c.name};
      options.input_pieces = {kBook};
      options.before_exec = [mask] { ::umask(mask); };
      const ProgramRun run = run_program(options);
      ASSERT_EQ(run.status, 0) << run.err;
      struct stat made {};
      ASSERT_EQ(::stat((folder / c.name).c_str(), &made), 0);
      EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
  }
}

// A base line pointing north, and a book of a point on each side.
constexpr const char* kNorthBase = "--base=5000000,500000,5000100,500000";
constexpr const char* kNorthBook =
    "point,chainage,offset,side,note\n"
    "P1,10,5,left,\"fence, west\"\n"
    "P2,20.5,3.25,right,\n";

TEST(OutputFiles, CsvIntoAFileIsTheSameBytesAsOnStandardOutput) {
  TempFolder folder;
  const std::string out = folder / "out.csv";
  const ProgramRun to_file = run_batch({kNorthBase, "--output", out}, kNorthBook);
  const ProgramRun to_stdout = run_batch({kNorthBase}, kNorthBook);
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file(out), to_stdout.out);
}

// A CSV file whose writing fails (beyond the file size limit) is said once, naming the
// option, and the earlier file stays as it was.
TEST(OutputFiles, ACsvFileThatCannotBeWrittenLeavesTheEarlierOne) {
  TempFolder folder;
  const std::string out = folder / "out.csv";
  write_file(out, "the earlier results");
  std::string book = "chainage,offset,side\n";
  for (int i = 0; i < 1000; ++i) book += "10,5,left\n";
  const ProgramRun run = run_batch_within(4096, {kNorthBase, "--output", out}, book);
  EXPECT_EQ(run.err, "offset-survey-batch: --output: cannot write '" + out + "': File too large\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(read_file(out), "the earlier results");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace offset_survey::testing::output_files_test
