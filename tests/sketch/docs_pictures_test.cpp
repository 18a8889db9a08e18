// The pictures the README shows are what the program draws today: docs/make-pictures.sh,
// run on a copy of itself and of examples/, writes each of them byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/program_run.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::docs_pictures_test {
namespace {

namespace fs = std::filesystem;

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
