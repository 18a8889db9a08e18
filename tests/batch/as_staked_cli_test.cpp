// The as-staked check through the real binary: each staked point against its design, in plan,
// along and across the alignment and in height, the tolerance's verdict with its exit status
// and summary, and the runs that cannot be a check. The road is straight, so that every
// difference is worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "cli/program_run.h"
#include "formats/gis/gis_tools.h"
#include "support/temp_files.h"

namespace offset_survey::testing::as_staked_cli_test {
namespace {

// 500 m north from the origin, stations from 0, rising 2% from 100 (a height of 102 at 100).
// `inside` goes into the alignment after its geometry.
std::string straight_road(const std::string& inside) {
  return "<LandXML><Alignments><Alignment name=\"r\" staStart=\"0\"><CoordGeom>\n"
         "<Line><Start>0 0</Start><End>500 0</End></Line></CoordGeom>\n" +
         inside + "</Alignment></Alignments></LandXML>\n";
}
const std::string kGrade =
    "<Profile><ProfAlign name=\"p\"><PVI>0 100</PVI><PVI>500 110</PVI></ProfAlign></Profile>\n";

TEST(AsStaked, EachStakedPointGetsItsDesignAndTheDifferences) {
  TempFolder folder;
  const std::string road = folder / "road.xml";
  write_file(road, straight_road(kGrade));
  const std::string book =
      "point,chainage,offset,side,x,y,z\n"
      "P1,100,5,left,100.03,-5.04,102.05\n"  // further out to the left, high
      "P2,200,1,left,199.99,0.5,103.98\n"    // across the line: 1.5 short of the design's side
      "P3,300,2,right,300,2,\n";             // on its design, no height measured
  expect_books(
      {{"the differences",
        {"--alignment", road, "--as-staked", "-"},
        book,
        "point,chainage,offset,side,x,y,z,design_x,design_y,height,dx,dy,d_plan,d_chainage,"
        "d_offset,dz\n"
        "P1,100,5,left,100.03,-5.04,102.05,100.00,-5.00,102.00,0.03,-0.04,0.05,0.03,0.04,0.05\n"
        "P2,200,1,left,199.99,0.5,103.98,200.00,-1.00,104.00,-0.01,1.50,1.50,-0.01,-1.50,-0.02\n"
        "P3,300,2,right,300,2,,300.00,2.00,106.00,0.00,0.00,0.00,0.00,0.00,\n",
        "offset-survey-batch: 3 rows checked; the largest d_plan 1.50, dz 0.05\n",
        0},
       {"a tolerance: a row outside it fails the run as a row error does",
        {"--alignment", road, "--as-staked", "--stake-tolerance", "0.06,0.03", "--columns",
         "point,d_plan,dz,within", "-"},
        book,
        "point,d_plan,dz,within\nP1,0.05,0.05,no\nP2,1.50,-0.02,no\nP3,0.00,,yes\n",
        "offset-survey-batch: 3 rows checked, 2 outside the tolerance, 1 row without a z to "
        "check; the largest d_plan 1.50, dz 0.05\n",
        1},
       {"the design's side from a signed offset, negative on the left",
        {"--alignment", road, "--as-staked", "--signed-offset", "--columns",
         "point,offset,design_y,d_offset", "-"},
        "point,chainage,offset,x,y\nP1,100,-5,100.03,-5.04\nP2,100,5,100,4.9\n",
        "point,offset,design_y,d_offset\nP1,-5,-5.00,0.04\nP2,5,5.00,-0.10\n",
        "offset-survey-batch: 2 rows checked; the largest d_plan 0.10\n",
        0},
       {"within it, status 0",
        {"--alignment", road, "--as-staked", "--stake-tolerance", "0.06", "--columns",
         "point,within", "-"},
        "point,chainage,offset,side,x,y\nP1,100,5,left,100.03,-5.04\n",
        "point,within\nP1,yes\n",
        "offset-survey-batch: 1 row checked, 0 outside the tolerance; the largest d_plan 0.05\n",
        0}});
}

// Along, the differences are of distances along the alignment, which an equation between
// the design and the staked point does not make a jump of.
TEST(AsStaked, AStationEquationBetweenDesignAndStakedPointCountsForNothing) {
  TempFolder folder;
  const std::string road = folder / "road.xml";
  write_file(road, straight_road("<StaEquation staInternal=\"100\" staAhead=\"1000\"/>\n"));
  expect_books({{"designed at 99.99 in region 1, staked 0.02 further on, in region 2",
                 {"--alignment", road, "--as-staked", "--columns", "chainage,d_chainage", "-"},
                 "chainage,offset,side,x,y\n99.99,0,left,100.01,0\n",
                 "chainage,d_chainage\n99.99,0.02\n",
                 "offset-survey-batch: 1 row checked; the largest d_plan 0.02\n",
                 0}});
}

TEST(AsStaked, WhatCannotBeACheckIsRefused) {
  TempFolder folder;
  const std::string road = folder / "road.xml";
  write_file(road, straight_road(""));
  const std::string book = "chainage,offset,side,x,y\n100,0,left,100,0\n";
  expect_books(
      {{"with --inverse",
        {"--alignment", road, "--as-staked", "--inverse", "-"},
        book,
        "",
        "offset-survey-batch: --as-staked: not with --inverse; the check computes the design "
        "forward and the staked point inverse itself\n",
        2},
       {"on a base line",
        {"--base", "0,0,1,1", "--as-staked", "-"},
        book,
        "",
        "offset-survey-batch: --as-staked: give the alignment file with --alignment\n",
        2},
       {"with a list that reads no book",
        {"--alignment", road, "--as-staked", "--every", "20"},
        "",
        "",
        "offset-survey-batch: --every: not with --as-staked, which checks a book of staked "
        "points\n",
        2},
       {"a tolerance without the check",
        {"--alignment", road, "--stake-tolerance", "0.02", "-"},
        book,
        "",
        "offset-survey-batch: --stake-tolerance: give the staked points to check with "
        "--as-staked\n",
        2},
       {"a height tolerance without heights",
        {"--alignment", road, "--as-staked", "--stake-tolerance", "0.02,0.02", "-"},
        book,
        "",
        "offset-survey-batch: --stake-tolerance: the alignment has no design profile to give "
        "heights; give one with --profile\n",
        2},
       {"a tolerance that is no distance",
        {"--alignment", road, "--as-staked", "--stake-tolerance", "2cm", "-"},
        book,
        "",
        "offset-survey-batch: --stake-tolerance: not a number, as H or H,V (plan, height), for "
        "example 0.02,0.015: '2cm'\n",
        2},
       {"a book without the staked point",
        {"--alignment", road, "--as-staked", "-"},
        "chainage,offset,side\n100,0,left\n",
        "",
        "<stdin>:1: no column 'x' (the header has: chainage, offset, side)\n",
        2},
       {"a book's own design column replaced, with a word",
        {"--alignment", road, "--as-staked", "--columns", "design_x", "-"},
        "chainage,offset,side,x,y,Design_X\n100,0,left,100,0,99\n",
        "design_x\n100.00\n",
        "<stdin>:1: warning: computed values replace the book's own column 'Design_X'\n"
        "offset-survey-batch: 1 row checked; the largest d_plan 0.00\n",
        0}});
}

// In a GIS file each point is the design point at its design height, with the check's
// fields as the CSV shows them.
TEST(AsStaked, AGisFileHasTheDesignPointsAndTheChecksFields) {
  if (!OFFSET_SURVEY_HAVE_GIS) GTEST_SKIP() << "built without the GDAL module";
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string road = folder / "road.xml";
  write_file(road, straight_road(kGrade));
  const std::string book = folder / "staked.csv";
  write_file(book, "point,chainage,offset,side,x,y,z\nP1,100,5,left,100.03,-5.04,102.05\n");
  const std::vector<std::string> check{"--alignment",       road,        "--as-staked",
                                       "--stake-tolerance", "0.06,0.03", book};
  std::vector<std::string> to_file = check;
  to_file.insert(to_file.end(), {"--output", folder / "check.gpkg"});
  const ProgramRun run = run_batch(to_file);
  ASSERT_EQ(run.status, 1) << run.err;
  const auto points = layer_rows(folder / "check.gpkg", "points", true);
  const auto csv = csv_rows(run_batch(check).out);
  ASSERT_EQ(points.size(), 2U);
  ASSERT_EQ(points[1].size(), csv[1].size() + 2);  // X and Y before the fields
  for (std::size_t f = 0; f < csv[1].size(); ++f) expect_same_field(csv[1][f], points[1][f + 2]);
  const std::string info = ogrinfo({"-q", folder / "check.gpkg", "points"});
  EXPECT_NE(info.find("POINT Z (-5 100 102)"), std::string::npos) << info;
}

}  // namespace
}  // namespace offset_survey::testing::as_staked_cli_test
