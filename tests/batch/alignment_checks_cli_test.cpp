// What a user sees of an alignment file's checks, through the real binary: a Curve's
// attributes that miss its coordinates by little are warnings and the run goes on; a rot
// against its Center is refused unless the length settles which arc is meant; a DXF chain
// runs the way its lines are drawn; at a joint with a gap the nearest point wins; a point
// 1e12 or more away is refused, whatever the row before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"

namespace offset_survey::testing::alignment_checks_cli_test {
namespace {

// A LandXML file of one alignment "road" from its CoordGeom elements, the first on line 6.
std::string landxml(const std::string& elements) {
  return "<?xml version=\"1.0\"?>\n<LandXML "
         "xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
         "<Alignments>\n<Alignment name=\"road\" staStart=\"0\">\n<CoordGeom>\n" +
         elements + "</CoordGeom>\n</Alignment>\n</Alignments>\n</LandXML>\n";
}

class AlignmentChecks : public ::testing::Test {
 protected:
  // The file `name` in the test's folder with `text`; its path.
  std::string file(const std::string& name, const std::string& text) {
    std::string path = folder_ / name;
    write_file(path, text);
    return path;
  }

 private:
  TempFolder folder_;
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

// rot="cw" with the Center on the left would turn three quarters of a circle: refused, with
// the line of the Curve, until its length says which arc is meant.
TEST_F(AlignmentChecks, ARotAgainstItsCenterIsRefusedUnlessTheLengthSettlesIt) {
  const auto road = [this](const std::string& length) {
    return file("road.xml", landxml("<Line><Start>-100 0</Start><End>0 0</End></Line>\n"
                                    "<Curve rot=\"cw\"" +
                                    length +
                                    "><Start>0 0</Start><Center>0 -100</Center><End>100 -100</End>"
                                    "</Curve>\n"));
  };
  const std::string book = "x,y\n90,-100\n";
  const std::string refused = road("");
  const ProgramRun got = run_batch({"--alignment=" + refused, "--inverse", "--shortest"}, book);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, refused +
                         ":7: Curve: rot \"cw\" turns right, but its Center is on the left of "
                         "Start to End: turning right is the long way round (471.238898, not "
                         "157.079633); give its length to say which arc is meant\n");
  EXPECT_EQ(got.status, 2);
  const std::string settled = road(" length=\"157.079633\"");
  const ProgramRun short_way =
      run_batch({"--alignment=" + settled, "--inverse", "--decimals=6"}, book);
  EXPECT_EQ(short_way.out, "x,y,chainage,offset,side\n90,-100,257.079633,10.000000,left\n");
  EXPECT_EQ(short_way.err, settled +
                               ":7: warning: Curve: rot \"cw\" turns right, but its Center is on "
                               "the left of Start to End: its length 157.079633 gives the arc "
                               "turning left\n");
  EXPECT_EQ(short_way.status, 0);
}

// The second line starts 0.5 mm east of where the first ends, within the millimetre a joint
// may miss by. A point 35 m west, 4 mm beyond the first line, is nearest its end, not the
// foot on the second line 0.5 mm farther.
TEST_F(AlignmentChecks, AtAJointWithAGapTheNearestPointWins) {
  const std::string road =
      file("road.xml", landxml("<Line><Start>0 0</Start><End>100 0</End></Line>\n"
                               "<Line><Start>100 0.0005</Start><End>200 0.0005</End></Line>\n"));
  const ProgramRun got =
      run_batch({"--alignment=" + road, "--inverse", "--decimals=6"}, "x,y\n100.004,-35\n");
  EXPECT_EQ(got.out, "x,y,chainage,offset,side\n100.004,-35,100.000000,35.000000,left\n");
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

// North 100 m, then to (200, -500). From (50, -1e12) the second line's end is 500 m nearer
// than the foot on the first, but within the margin a foot once had over a vertex there, so
// whichever part the row before was on chose the answer. Now the end is nearest, whatever
// came before; a point 1e12 or more from the alignment is refused.
TEST_F(AlignmentChecks, APointFarOffIsTheSameWhateverTheRowBefore) {
  const std::string road =
      file("road.xml", landxml("<Line><Start>0 0</Start><End>100 0</End></Line>\n"
                               "<Line><Start>100 0</Start><End>200 -500</End></Line>\n"));
  const std::string beyond =
      ": chainage, offset: beyond the end of the alignment by 980580675171.212402 m; "
      "--extend-ends computes it along the tangent\n";
  const std::string too_far =
      ": chainage, offset: 1e12 or more from the alignment: too far to tell its nearest point\n";
  const std::string near = "150,-240,345.145169,1.961161,right\n";
  const std::vector<std::string> arguments = {"--alignment=" + road, "--inverse", "--decimals=6",
                                              "--keep-going"};
  const ProgramRun after = run_batch(arguments, "x,y\n150,-240\n50,-1e12\n50,-2e12\n");
  EXPECT_EQ(after.out, "x,y,chainage,offset,side\n" + near);
  EXPECT_EQ(after.err, "<stdin>:3" + beyond + "<stdin>:4" + too_far);
  EXPECT_EQ(after.status, 1);
  const ProgramRun first = run_batch(arguments, "x,y\n50,-1e12\n50,-2e12\n150,-240\n");
  EXPECT_EQ(first.out, "x,y,chainage,offset,side\n" + near);
  EXPECT_EQ(first.err, "<stdin>:2" + beyond + "<stdin>:3" + too_far);
  EXPECT_EQ(first.status, 1);
}

// A DXF LINE on layer "road" from (e0, n0) to (e1, n1): 12 lines of the file.
std::string dxf_line(int e0, int n0, int e1, int n1) {
  return "0\nLINE\n8\nroad\n10\n" + std::to_string(e0) + "\n20\n" + std::to_string(n0) + "\n11\n" +
         std::to_string(e1) + "\n21\n" + std::to_string(n1) + "\n";
}

std::string dxf(const std::string& entities) {
  return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Lines drawn west to east, the east one listed first: chainage 0 is at the west end, and a
// point north of the road is on its left. A line drawn the other way is warned of, on the
// line where it starts in the file.
TEST_F(AlignmentChecks, ADxfChainRunsTheWayItsLinesAreDrawn) {
  const std::string east = dxf_line(100, 0, 200, 0) + dxf_line(0, 0, 100, 0);
  const std::string drawn = file("east.dxf", dxf(east));
  const std::string both = file("both.dxf", dxf(east + dxf_line(300, 0, 200, 0)));
  const std::string book = "x,y\n5,50\n";
  const std::string out = "x,y,chainage,offset,side\n5,50,50,5,left\n";
  const ProgramRun one_way = run_batch({"--alignment=" + drawn, "--inverse", "--shortest"}, book);
  EXPECT_EQ(one_way.out, out);
  EXPECT_EQ(one_way.err, "");
  EXPECT_EQ(one_way.status, 0);
  const ProgramRun two_ways = run_batch({"--alignment=" + both, "--inverse", "--shortest"}, book);
  EXPECT_EQ(two_ways.out, out);
  EXPECT_EQ(two_ways.err, both +
                              ":30: warning: LINE: drawn against the chain of layer 'road', whose "
                              "LINEs are drawn both ways: the chain runs the way most of their "
                              "length is drawn (200.0000 of 300.0000)\n");
  EXPECT_EQ(two_ways.status, 0);
}

}  // namespace
}  // namespace offset_survey::testing::alignment_checks_cli_test
