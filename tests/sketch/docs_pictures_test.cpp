// The pictures the README shows are what the program draws today: the field book's, drawn
// from the README's own book, and those docs/make-pictures.sh writes, run on a copy of
// itself and of examples/, each byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::docs_pictures_test {
namespace {

namespace fs = std::filesystem;

// The README's field-book example and the sketch beside it: what the program draws of that
// book today is the committed picture.
TEST(DocsPictures, ReadmePictureIsWhatTheProgramDraws) {
  const std::string readme = read_file(OFFSET_SURVEY_SOURCE_DIR "/README.md");
  const std::string heading = "`book.csv`:\n\n```text\n";
  const auto begin = readme.find(heading);
  ASSERT_NE(begin, std::string::npos) << "the README's book.csv example is not found";
  EXPECT_NE(readme.find("](docs/field-book.svg)"), std::string::npos) << "no image link";
  const auto book_begin = begin + heading.size();
  const auto book_end = readme.find("```\n", book_begin);
  ASSERT_NE(book_end, std::string::npos);

  const TempFolder folder;
  write_file(folder / "book.csv", readme.substr(book_begin, book_end - book_begin));
  const ProgramRun run = run_batch({"--sketch=" + folder / "field-book.svg", folder / "book.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(folder / "field-book.svg"),
            read_file(OFFSET_SURVEY_SOURCE_DIR "/docs/field-book.svg"))
      << "docs/field-book.svg is not what the program draws: write it anew with\n"
         "  build/offset-survey-batch --sketch docs/field-book.svg book.csv";
}

TEST(DocsPictures, AreWhatTheProgramDraws) {
  REQUIRE_TOOL(sh, "sh", "dash");
  const TempFolder folder;
  const fs::path source = OFFSET_SURVEY_SOURCE_DIR;
  const fs::path copy = folder / "source";
  fs::create_directories(copy / "docs");
  fs::create_directories(copy / "examples");
  fs::copy_file(source / "docs/make-pictures.sh", copy / "docs/make-pictures.sh");
  for (const char* road : {"road.xml", "road-profile.xml"}) {
    fs::copy_file(source / "examples" / road, copy / "examples" / road);
  }
  const ProgramRun run =
      run_tool(sh, {(copy / "docs/make-pictures.sh").string(), OFFSET_SURVEY_BATCH_BINARY});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* picture : {"road.svg", "road-3000.svg", "road-staked.svg"}) {
    SCOPED_TRACE(picture);
    EXPECT_EQ(read_file((copy / "docs" / picture).string()),
              read_file((source / "docs" / picture).string()))
        << "docs/" << picture << " is not what the program draws: draw the pictures anew with\n"
        << "  sh docs/make-pictures.sh";
  }
}

}  // namespace
}  // namespace offset_survey::testing::docs_pictures_test
