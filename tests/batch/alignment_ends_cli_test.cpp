// Rows before the start and past the end of an alignment, through the real binary: with
// --extend-ends along the tangent lines there, forward and inverse, with station equations and
// with heights; without it the row's error, which says by how much in the output's digits and
// the file's unit. Rows within the rounding allowance at the ends are the same either way.
// Values worked by hand: the roads start and end square to the axes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"

namespace offset_survey::testing::alignment_ends_cli_test {
namespace {

std::string landxml(const std::string& elements, const std::string& attributes = " staStart=\"0\"",
                    const std::string& units = "", const std::string& after = "") {
  return "<?xml version=\"1.0\"?>\n<LandXML "
         "xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n" +
         units + "<Alignments>\n<Alignment name=\"road\"" + attributes + ">\n<CoordGeom>\n" +
         elements + "</CoordGeom>\n" + after + "</Alignment>\n</Alignments>\n</LandXML>\n";
}

// From the origin heading north, a quarter circle of radius 100 to the left about (0, -100),
// then 100 m west to (100, -200): length 50 pi + 100 = 257.07963267948966. Before the start
// the tangent runs south along y = 0; past the end, west along x = 100.
const std::string kArcThenLine =
    "<Curve rot=\"ccw\" radius=\"100\"><Start>0 0</Start><Center>0 -100</Center>"
    "<End>100 -100</End></Curve>\n"
    "<Line><Start>100 -100</Start><End>100 -200</End></Line>\n";

// 300 m north from station 1000; at 100 the stations jump ahead to 1150, at 200 (shown 1250)
// back to 1180: regions 1000 to 1100, 1150 to 1250 and 1180 to 1280.
const std::string kEquationsAfter =
    "<StaEquation staInternal=\"1100\" staAhead=\"1150\"/>\n"
    "<StaEquation staInternal=\"1200\" staBack=\"1250\" staAhead=\"1180\"/>\n";

TEST(AlignmentEnds, ExtendedAlongTheTangentForwardAndInverse) {
  TempFolder folder;
  const std::string road = written(folder, "road.xml", landxml(kArcThenLine));
  expect_books(
      {{"forward: left of north is west, left of west is south",
        {"--extend-ends", "--decimals=6"},
        "point,chainage,offset,side\nA,-10,5,left\nB,-10,5,right\n"
        "C,267.07963267948966,5,left\nD,267.07963267948966,5,right\n",
        "point,chainage,offset,side,x,y\nA,-10,5,left,-10.000000,-5.000000\n"
        "B,-10,5,right,-10.000000,5.000000\nC,267.07963267948966,5,left,95.000000,-210.000000\n"
        "D,267.07963267948966,5,right,105.000000,-210.000000\n",
        "",
        0},
       {"inverse of the same points",
        {"--extend-ends", "--decimals=6", "--inverse"},
        "point,x,y\nA,-10,-5\nB,-10,5\nC,95,-210\nD,105,-210\n",
        "point,x,y,chainage,offset,side\nA,-10,-5,-10.000000,5.000000,left\n"
        "B,-10,5,-10.000000,5.000000,right\nC,95,-210,267.079633,5.000000,left\n"
        "D,105,-210,267.079633,5.000000,right\n",
        "",
        0}},
      {"--alignment=" + road});
}

TEST(AlignmentEnds, WithoutTheOptionTheErrorSaysByHowMuch) {
  TempFolder folder;
  const std::string road = written(folder, "road.xml", landxml(kArcThenLine));
  const std::string feet = written(
      folder, "feet.xml",
      landxml(kArcThenLine, " staStart=\"0\"", "<Units><Imperial linearUnit=\"foot\"/></Units>\n"));
  const std::string book = "chainage,offset,side\n-10,5,left\n-0.001,0,left\n267.08,0,left\n";
  const std::string hint = "; --extend-ends computes it along the tangent";
  const std::string before = "chainage: before the start of the alignment (0) by ";
  const std::string beyond = "chainage: beyond the end of the alignment (257.0796326794897) by ";
  expect_books(
      {{"two decimals",
        {"--alignment=" + road, "--keep-going"},
        book,
        "chainage,offset,side,x,y\n",
        "<stdin>:2: " + before + "10.00 m" + hint + ": '-10'\n<stdin>:3: " + before +
            "less than 0.01 m" + hint + ": '-0.001'\n<stdin>:4: " + beyond + "10.00 m" + hint +
            ": '267.08'\n",
        1},
       {"no decimals",
        {"--alignment=" + road, "--keep-going", "--decimals=0"},
        book,
        "chainage,offset,side,x,y\n",
        "<stdin>:2: " + before + "10 m" + hint + ": '-10'\n<stdin>:3: " + before + "less than 1 m" +
            hint + ": '-0.001'\n<stdin>:4: " + beyond + "10 m" + hint + ": '267.08'\n",
        1},
       {"the shortest digits, in feet",
        {"--alignment=" + feet, "--keep-going", "--shortest"},
        book,
        "chainage,offset,side,x,y\n",
        "<stdin>:2: " + before + "10 ft" + hint + ": '-10'\n<stdin>:3: " + before + "0.001 ft" +
            hint + ": '-0.001'\n<stdin>:4: " + beyond + "10.000367320510321 ft" + hint +
            ": '267.08'\n",
        1},
       {"inverse",
        {"--alignment=" + road, "--keep-going", "--inverse"},
        "x,y\n-10,-5\n95,-210.004\n",
        "x,y,chainage,offset,side\n",
        "<stdin>:2: chainage, offset: before the start of the alignment by 10.00 m" + hint +
            "\n<stdin>:3: chainage, offset: beyond the end of the alignment by 10.00 m" + hint +
            "\n",
        1},
       {"only with an alignment",
        {"--extend-ends"},
        "chainage,offset,side\n",
        "",
        "offset-survey-batch: --extend-ends: give the alignment file with --alignment\n",
        2}});
}

// North 100 m, a half circle of radius 50 to the left about (100, -50), then 200 m south to
// (-100, -100), past the start on its west. A point whose nearest point of the road is the
// start is extended; one the returning line has nearer keeps its foot there, even where the
// tangent line before the start would be nearer still.
TEST(AlignmentEnds, OnlyAPointWhoseNearestPointIsTheEndIsExtended) {
  TempFolder folder;
  const std::string road =
      written(folder, "u.xml",
              landxml("<Line><Start>0 0</Start><End>100 0</End></Line>\n"
                      "<Curve rot=\"ccw\" radius=\"50\"><Start>100 0</Start><Center>100 -50"
                      "</Center><End>100 -100</End></Curve>\n"
                      "<Line><Start>100 -100</Start><End>-100 -100</End></Line>\n"));
  const std::string book = "x,y\n-50,-30\n-50,-45\n-50,-80\n";
  const std::string kept = "-50,-45,407.079633,55.000000,left\n-50,-80,407.079633,20.000000,left\n";
  expect_books({{"with the option",
                 {"--alignment=" + road, "--inverse", "--decimals=6", "--extend-ends"},
                 book,
                 "x,y,chainage,offset,side\n-50,-30,-50.000000,30.000000,left\n" + kept,
                 "",
                 0},
                {"without",
                 {"--alignment=" + road, "--inverse", "--decimals=6", "--keep-going"},
                 book,
                 "x,y,chainage,offset,side\n" + kept,
                 "<stdin>:2: chainage, offset: before the start of the alignment by 50.000000 m; "
                 "--extend-ends computes it along the tangent\n",
                 1}});
}

// The end station as a file prints it may lie a rounding past the end: still the end.
TEST(AlignmentEnds, WithinTheRoundingAllowanceNothingChanges) {
  TempFolder folder;
  const std::string road = written(folder, "road.xml", landxml(kArcThenLine));
  for (const char* extend : {"--shortest", "--extend-ends"}) {
    SCOPED_TRACE(extend);
    expect_books({{"forward",
                   {"--alignment=" + road, "--shortest", extend},
                   "chainage,offset,side\n-1e-8,0,left\n257.07963268948966,0,left\n",
                   "chainage,offset,side,x,y\n-1e-8,0,left,0,0\n"
                   "257.07963268948966,0,left,100,-200\n",
                   "",
                   0},
                  {"inverse",
                   {"--alignment=" + road, "--shortest", "--inverse", extend},
                   "x,y\n-1e-8,0\n100,-200.00000001\n",
                   "x,y,chainage,offset,side\n-1e-8,0,0,0,right\n"
                   "100,-200.00000001,257.0796326794897,0,right\n",
                   "",
                   0}});
  }
}

TEST(AlignmentEnds, StationEquationsExtendTheFirstAndTheLastRegion) {
  TempFolder folder;
  const std::string road = written(folder, "equations.xml",
                                   landxml("<Line><Start>0 0</Start><End>300 0</End></Line>\n",
                                           " staStart=\"1000\"", "", kEquationsAfter));
  expect_books(
      {{"forward: below every region, above every region, in region 1 and 3 by name; a gap "
        "and another region stay errors",
        {"--alignment=" + road, "--extend-ends", "--shortest", "--keep-going"},
        "chainage,offset,side,region\n990,2,left,\n1290,2,right,\n995,0,left,1\n1285,0,left,3\n"
        "1260,0,left,2\n1120,0,left,\n",
        "chainage,offset,side,region,x,y\n990,2,left,,-10,-2\n1290,2,right,,310,2\n"
        "995,0,left,1,-5,0\n1285,0,left,3,305,0\n",
        "<stdin>:6: chainage: not in region 2 (1150 to 1250): '1260'\n"
        "<stdin>:7: chainage: in the gap a station equation leaves (1100 to 1150): '1120'\n",
        1},
       {"without the option, a region given says so too",
        {"--alignment=" + road, "--keep-going"},
        "chainage,offset,side,region\n995,0,left,1\n1285,0,left,3\n",
        "chainage,offset,side,region,x,y\n",
        "<stdin>:2: chainage: not in region 1 (1000 to 1100), before the start of the alignment "
        "by 5.00 m; --extend-ends computes it along the tangent: '995'\n"
        "<stdin>:3: chainage: not in region 3 (1180 to 1280), beyond the end of the alignment "
        "by 5.00 m; --extend-ends computes it along the tangent: '1285'\n",
        1},
       {"inverse: regions 1 and 3",
        {"--alignment=" + road, "--extend-ends", "--shortest", "--inverse"},
        "x,y\n-10,-2\n310,2\n",
        "x,y,chainage,offset,side,region\n-10,-2,990,2,left,1\n310,2,1290,2,right,3\n",
        "",
        0}});
}

// A road 500 m north whose profile runs from 0 to 400 at +2%.
TEST(AlignmentEnds, ExtendedRowsBeyondTheProfileHaveNoHeight) {
  TempFolder folder;
  const std::string road =
      written(folder, "road.xml",
              landxml("<Line><Start>0 0</Start><End>500 0</End></Line>\n", " staStart=\"0\"", "",
                      "<Profile name=\"road\">\n<ProfAlign name=\"design\">\n<PVI>0 100</PVI>\n"
                      "<PVI>400 108</PVI>\n</ProfAlign>\n</Profile>\n"));
  const std::string counted =
      "offset-survey-batch: 2 rows lie beyond the design profile: their height is left empty\n";
  expect_books({{"forward",
                 {"--alignment=" + road, "--extend-ends", "--columns=chainage,x,height", "-"},
                 "chainage,offset,side\n-10,0,left\n200,0,left\n510,0,left\n",
                 "chainage,x,height\n-10,-10.00,\n200,200.00,104.00\n510,510.00,\n",
                 counted,
                 0},
                {"inverse",
                 {"--alignment=" + road, "--extend-ends", "--inverse", "--columns=chainage,height"},
                 "x,y\n-10,0\n200,0\n510,0\n",
                 "chainage,height\n-10.00,\n200.00,104.00\n510.00,\n",
                 counted,
                 0}});
}

// An alignment of one line continues as the base line does, to the digit.
TEST(AlignmentEnds, OneLineGivesTheDigitsOfItsBaseLine) {
  TempFolder folder;
  const std::string road = written(
      folder, "line.xml", landxml("<Line><Start>1000 2000</Start><End>1300 2400</End></Line>\n"));
  const std::string base = "--base=1000,2000,1300,2400";
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse" : "forward");
    const std::string book = inverse ? "x,y\n960.5,1950.25\n1333.3,2471.7\n"
                                     : "chainage,offset,side\n-50.3,20.1,left\n530.7,3.3,right\n";
    std::vector<std::string> along = {"--alignment=" + road, "--extend-ends", "--shortest"};
    std::vector<std::string> on_base = {base, "--shortest"};
    if (inverse) {
      along.emplace_back("--inverse");
      on_base.emplace_back("--inverse");
    }
    const ProgramRun got = run_batch(along, book);
    const ProgramRun expected = run_batch(on_base, book);
    EXPECT_EQ(got.out, expected.out);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(expected.status, 0);
  }
}

}  // namespace
}  // namespace offset_survey::testing::alignment_ends_cli_test
