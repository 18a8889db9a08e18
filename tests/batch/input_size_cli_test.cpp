// How the field-book program keeps to bounds whatever an alignment file holds, through the
// real binary: a file over the 256 MiB it reads is refused, a regular file at once by the
// size it has, a pipe or a device, which has none, once it has given more than the most; and
// a message quotes no more of the file's text than of a book's field.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"

namespace offset_survey::testing::input_size_cli_test {
namespace {

// A file of `size` bytes that holds no disk: all of it a hole.
void make_sparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

// A regular file is refused by its true size, and before any of it is read: reading the
// 256 MiB of it takes seconds, refusing it by its size a few milliseconds.
TEST(InputSize, RegularFileRefusedAtOnceWithItsSize) {
  const TempFolder folder;
  const std::string big = folder / "big.xml";
  make_sparse(big, 500'000'000);
  const std::string line = written(folder, "line.csv", "x,y\n0,0\n100,0\n");
  for (const char* option : {"--alignment", "--profile"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> arguments = {std::string(option) + "=" + big};
    if (std::string(option) == "--profile") arguments.push_back("--alignment=" + line);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = run_batch(arguments, "x,y\n1,2\n");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "offset-survey-batch: " + std::string(option) + ": '" + big +
                           "': the file has 500000000 bytes, more than the 268435456 read\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(took, std::chrono::milliseconds(1000));
  }
}

// A device tells no size: it is read up to the most, and said to hold more, with no number
// that it was never seen to have.
TEST(InputSize, DeviceStopsAtTheMost) {
  const ProgramRun run = run_batch({"--alignment=/dev/zero"}, "x,y\n1,2\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "offset-survey-batch: --alignment: '/dev/zero': the file has more than 268435456 "
            "bytes, the most read\n");
  EXPECT_EQ(run.status, 2);
}

// A value of 100,000 bytes is quoted as its first 64 and a mark that it was cut, in a
// LandXML attribute as in any message that quotes a file; one of 64 bytes is quoted whole.
TEST(InputSize, QuotedTextIsCut) {
  const TempFolder folder;
  const std::string x64(64, 'x');
  const std::string longer = x64 + std::string(100'000 - 64, 'y');
  struct Case {
    const char* name;
    std::string text;
    std::string err;
  };
  const std::string landxml_head =
      "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
      "<Units><Metric linearUnit=\"";
  const std::string metric = "\" is not a metric unit (millimeter, centimeter, meter, kilometer)\n";
  const std::vector<Case> cases = {
      {"long.xml", landxml_head + longer + "\"/></Units>\n</LandXML>\n",
       ":3: Metric: linearUnit \"" + x64 + "..." + metric},
      {"short.xml", landxml_head + x64 + "\"/></Units>\n</LandXML>\n",
       ":3: Metric: linearUnit \"" + x64 + metric},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = written(folder, c.name, c.text);
    const ProgramRun run = run_batch({"--alignment=" + path}, "x,y\n1,2\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, path + c.err);
    EXPECT_EQ(run.status, 2);
  }
}

}  // namespace
}  // namespace offset_survey::testing::input_size_cli_test
