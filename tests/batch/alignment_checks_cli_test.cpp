// What a user sees of an alignment file's checks, through the real binary: a Curve's
// attributes that miss its coordinates by little are warnings and the run goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"

namespace offset_survey::testing::alignment_checks_cli_test {
namespace {

namespace fs = std::filesystem;

// A LandXML file of one alignment "road" from its CoordGeom elements, the first on line 6.
std::string landxml(const std::string& elements) {
  return "<?xml version=\"1.0\"?>\n<LandXML "
         "xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
         "<Alignments>\n<Alignment name=\"road\" staStart=\"0\">\n<CoordGeom>\n" +
         elements + "</CoordGeom>\n</Alignment>\n</Alignments>\n</LandXML>\n";
}

class AlignmentChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "alignment-checks-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) FAIL() << "mkdtemp failed";
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The file `name` in the test's folder with `text`; its path.
  std::string file(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

// A real export: the radius attribute 1.3 mm longer than Start to Center, which with End
// agree to 0.04 mm. The quarter circle's end is where its coordinates put it.
TEST_F(AlignmentChecks, ARadiusOffByLittleIsAWarning) {
  const std::string road =
      file("road.xml", landxml("<Curve rot=\"ccw\" radius=\"1387.185105\"><Start>0 0</Start>"
                               "<Center>0 -1387.183796</Center>"
                               "<End>1387.18376 -1387.183796</End></Curve>\n"));
  const ProgramRun got = run_batch({"--alignment=" + road, "--decimals=6"},
                                   "chainage,offset,side\n2178.983211346201,0,left\n");
  EXPECT_EQ(got.out,
            "chainage,offset,side,x,y\n2178.983211346201,0,left,1387.183796,-1387.183796\n");
  EXPECT_EQ(got.err, road +
                         ":6: warning: Curve: radius 1387.185105 in the file, 1387.183796 from "
                         "Start to Center\n");
  EXPECT_EQ(got.status, 0);
}

}  // namespace
}  // namespace offset_survey::testing::alignment_checks_cli_test
