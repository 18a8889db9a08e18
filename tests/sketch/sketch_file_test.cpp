// The sketch's file through the real offset-survey-batch binary: what it holds of the book
// (every text made safe, the title, the results unchanged, failed rows left out, at most a
// million points) and its fate (a file it must not replace, a write that fails, a signal,
// its permission bits).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "sketch/sketch_runs.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::sketch_file_test {
namespace {

namespace fs = std::filesystem;

TEST(Sketch, EscapesEveryTextFromTheBook) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  const std::string book = folder / "a&b <c>.csv";
  write_file(book,
             "point,chainage,offset,side\n"
             "<script>alert(1)</script>,10,5,left\n"
             "&,20,5,left\n"
             "\"say \"\"no\"\" 'here'\",30,5,right\n"
             "ctl\x01\x1b[31m,40,5,left\n"
             "bad\xff\xc0\xaf\xed\xa0\x80utf8,50,5,right\n"
             "\xc3\xa9t\xc3\xa9 \xe2\x82\xac,60,5,left\n"
             "abcdefghijklmnopqrstuvwxyz0123456789,70,5,left\n"
             ",80,5,left\n");
  const ProgramRun run = run_sketch({"--base=0,0,100,0", "--sketch=" + folder / "plan.svg", book});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(folder / "plan.svg");
  EXPECT_TRUE(parses(xmllint, folder / "plan.svg"));

  EXPECT_EQ(svg.find("<script"), std::string::npos);
  const char* shown[] = {
      ">&lt;script&gt;alert(1)&lt;/script&gt;</text>",
      ">&amp;</text>",
      ">say &quot;no&quot; &apos;here&apos;</text>",
      // Control bytes and bytes that are not UTF-8 (an overlong form, a surrogate) become
      // U+FFFD, each byte of a bad sequence one.
      ">ctl\xef\xbf\xbd\xef\xbf\xbd[31m</text>",
      ">bad\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdutf8</text>",
      ">\xc3\xa9t\xc3\xa9 \xe2\x82\xac</text>",                // good UTF-8 stays
      ">abcdefghijklmnopqrstuvwxyz012345\xe2\x80\xa6</text>",  // 32 bytes, then "…"
      ">9</text>",                                             // no id: the line of its row
      "<title>a&amp;b &lt;c&gt;.csv</title>",
  };
  for (const char* text : shown) EXPECT_NE(svg.find(text), std::string::npos) << text;
}

TEST(Sketch, TitleIsTheBooksFileName) {
  const TempFolder folder;
  write_file(folder / "field.csv", "chainage,offset,side\n1,1,l\n");
  const std::string sketch = "--sketch=" + folder / "plan.svg";
  ASSERT_EQ(run_sketch({"--base=0,0,100,0", sketch, folder / "field.csv"}).status, 0);
  EXPECT_NE(read_file(folder / "plan.svg").find("<title>field.csv</title>"), std::string::npos);
  ASSERT_EQ(run_sketch({"--base=0,0,100,0", sketch}, "chainage,offset,side\n1,1,l\n").status, 0);
  EXPECT_NE(read_file(folder / "plan.svg").find("<title>standard input</title>"),
            std::string::npos);
}

TEST(Sketch, ResultsAreTheSameWithASketch) {
  const TempFolder folder;
  const std::string book =
      "point,chainage,offset,side\n1,100,20,left\n2,100,20,right\n3,1e300,1,left\n4,-7,0,r\n";
  const ProgramRun plain = run_sketch({"--base=1000,2000,1300,2400,499.9", "--keep-going"}, book);
  const ProgramRun drawn = run_sketch(
      {"--base=1000,2000,1300,2400,499.9", "--keep-going", "--sketch=" + folder / "plan.svg"},
      book);
  EXPECT_EQ(drawn.out, plain.out);
  EXPECT_EQ(drawn.err, plain.err);
  EXPECT_EQ(drawn.status, plain.status);
}

TEST(Sketch, FailedRowsAreNotDrawnAndFatalRunsDrawNothing) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  const ProgramRun failed =
      run_sketch({"--base=0,0,100,0", "--keep-going", "--sketch=" + plan},
                 "point,chainage,offset,side\nP1,10,5,left\nP2,x,5,left\nP3,30,5,right\n");
  EXPECT_EQ(failed.status, 1);
  const std::string svg = read_file(plan);
  EXPECT_NE(svg.find(">P1</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">P2</text>"), std::string::npos);
  EXPECT_NE(svg.find(">P3</text>"), std::string::npos);

  // A book that cannot be computed leaves the sketch of the last run as it was, and no
  // file of its own beside it.
  const ProgramRun fatal =
      run_sketch({"--base=0,0,100,0", "--sketch=" + plan}, "point,chainage,offset\n1,10,5\n");
  EXPECT_EQ(fatal.status, 2);
  EXPECT_EQ(read_file(plan), svg);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"plan.svg"});
}

TEST(Sketch, ReportsASketchThatCannotBeWritten) {
  const TempFolder folder;
  const std::string plan = folder / "missing/plan.svg";
  const ProgramRun run =
      run_sketch({"--base=0,0,100,0", "--sketch=" + plan}, "chainage,offset,side\n10,5,left\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "offset-survey-batch: cannot write '" + plan + "': No such file or directory\n");
  EXPECT_EQ(run.status, 2);

  const ProgramRun to_output =
      run_sketch({"--base=0,0,100,0", "--sketch=-"}, "chainage,offset,side\n10,5,left\n");
  EXPECT_EQ(to_output.out, "");
  EXPECT_EQ(to_output.err,
            "offset-survey-batch: --sketch: standard output carries the results; give the "
            "sketch a file name\n");
  EXPECT_EQ(to_output.status, 2);
}

// A sketch whose writing fails (here: beyond the file size limit) is said once, ends the run
// with status 2, and leaves the earlier sketch as it was and nothing beside it.
TEST(Sketch, AFailedWriteLeavesTheEarlierSketch) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  write_file(plan, "the earlier sketch");
  std::string book = "chainage,offset,side\n";
  for (int i = 0; i < 100; ++i) book += "10,5,left\n";
  const ProgramRun run = run_batch_within(4096, {"--base=0,0,100,0", "--sketch=" + plan}, book);
  EXPECT_EQ(run.err, "offset-survey-batch: cannot write '" + plan + "': File too large\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(read_file(plan), "the earlier sketch");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"plan.svg"});
}

TEST(Sketch, StopsAddingPointsAfterAMillion) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  std::string book = "chainage,offset,side\n";
  for (int i = 0; i <= 1'000'000; ++i) book += "1,1,l\n";
  write_file(folder / "big.csv", book);
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = {"--base=0,0,10,0", "--sketch=" + folder / "plan.svg", folder / "big.csv"};
  options.stdout_path = "/dev/null";
  options.time_limit = std::chrono::seconds(300);
  const ProgramRun run = run_program(options);
  EXPECT_EQ(run.err,
            "offset-survey-batch: --sketch: more than 1000000 points; the sketch shows the first "
            "1000000\n");
  EXPECT_EQ(run.status, 0);
  const std::string svg = read_file(folder / "plan.svg");
  EXPECT_EQ(occurrences(svg, "<circle "), 1'000'002u) << "the markers and the key's two";
  // Beyond 100000 points, markers only: the title, the subtitle, N, the scale bar's two
  // texts, the legend's heading and one base line, and the key's heading and two sides.
  EXPECT_EQ(occurrences(svg, "<text"), 10u);
  EXPECT_EQ(occurrences(svg, "class=\"label\""), 0u);
  EXPECT_NE(svg.find("no ids beyond 100000 points"), std::string::npos);
  EXPECT_TRUE(parses(xmllint, folder / "plan.svg"));
}

// The sketch never takes the place of what it must not: the book (under any name, or as
// standard input), a symbolic link, a directory or a device. Each is refused before the
// book is read, with nothing written and the target as it was.
TEST(SketchFile, RefusesTargetsItMustNotReplace) {
  const TempFolder folder;
  const std::string book = folder / "book.csv";
  const std::string book_text = "chainage,offset,side\n10,5,left\n";
  write_file(book, book_text);
  ASSERT_EQ(::link(book.c_str(), (folder / "hard.csv").c_str()), 0);
  write_file(folder / "old.svg", "the old sketch");
  fs::create_symlink(folder / "old.svg", folder / "link.svg");
  fs::create_directory(folder / "plans");

  struct Case {
    const char* what;
    std::string sketch;
    bool book_on_stdin;
    std::string refused;
  };
  const std::string same = "it is the field book";
  const Case cases[] = {
      {"the book", book, false, same},
      {"the book by another spelling", folder / "plans/../book.csv", false, same},
      {"a hard link to the book", folder / "hard.csv", false, same},
      {"the file standard input reads", book, true, same},
      {"a symbolic link", folder / "link.svg", false, "it is a symbolic link"},
      {"a directory", folder / "plans", false, "it is not a regular file"},
      {"a device", "/dev/null", false, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.binary = OFFSET_SURVEY_BATCH_BINARY;
    options.arguments = {"--base=0,0,100,0", "--sketch=" + c.sketch};
    if (c.book_on_stdin) {
      options.stdin_path = book;
    } else {
      options.arguments.push_back(book);
    }
    const ProgramRun run = run_program(options);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "offset-survey-batch: --sketch: will not write over '" + c.sketch +
                           "': " + c.refused + "\n");
    EXPECT_EQ(run.status, 2);
  }
  EXPECT_EQ(read_file(book), book_text);
  EXPECT_TRUE(fs::is_symlink(folder / "link.svg"));
  EXPECT_EQ(read_file(folder / "old.svg"), "the old sketch");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 5);
}

TEST(SketchFile, ASketchWrittenAnewKeepsItsPermissionBits) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  write_file(plan, "the old sketch");
  fs::permissions(plan, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ProgramRun run =
      run_sketch({"--base=0,0,100,0", "--sketch=" + plan}, "chainage,offset,side\n10,5,left\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(read_file(plan), "the old sketch");
  EXPECT_EQ(fs::status(plan).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// `tail -f book.csv | offset-survey-batch --sketch plan.svg` always ends by a signal: the
// unfinished sketch is removed, the old one stays, and the program dies of that signal, as a
// shell expects (status 128 + N).
TEST(SketchFile, ASignalLeavesTheOldSketchAndNothingBesideIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const TempFolder folder;
    const std::string plan = folder / "plan.svg";
    write_file(plan, "the old sketch");
    InteractiveRun run(Console::pipes, OFFSET_SURVEY_BATCH_BINARY,
                       {"--base=0,0,100,0", "--sketch=" + plan});
    run.type("chainage,offset,side\n10,5,left\n");
    const std::string first = "chainage,offset,side,x,y\n10,5,left,10.00,-5.00\n";
    ASSERT_EQ(run.output_until(first.size()), first);
    ASSERT_EQ(::kill(run.pid(), signal), 0);
    const ProgramRun end = run.finish();
    EXPECT_EQ(end.signal, signal);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file(plan), "the old sketch");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace offset_survey::testing::sketch_file_test
