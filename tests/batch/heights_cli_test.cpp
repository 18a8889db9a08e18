// Heights along an alignment with a design profile, through the real binary: the design
// height forward with its crossfall, inverse at the foot with dz from a measured z, rows
// beyond the profile (a millimetre past it at its end), the choice among several profiles, a
// profile from a file of its own (LandXML or CSV), station equations, and the faults of a profile
// with their lines. The heights are worked by hand (grades and parabolas) or at 30 digits (the
// circle, mpmath).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"

namespace offset_survey::testing::heights_cli_test {
namespace {

// A straight road 500 m north from the origin, stations from 0, with the profiles given:
// each a ProfAlign's name and its vertices.
std::string road(const std::vector<std::string>& profiles, const std::string& after = "") {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
      "<Alignments>\n<Alignment name=\"road\" staStart=\"0\">\n<CoordGeom>\n"
      "<Line><Start>0 0</Start><End>500 0</End></Line>\n</CoordGeom>\n" +
      after + "<Profile name=\"road\">\n";
  for (const std::string& profile : profiles) xml += profile;
  // The ground surface is in every road, even one without design profiles. It must not be taken
  // for a design profile: a road with one ProfAlign needs no --profile-name, and the list of names
  // in a refusal leaves `ground` out.
  return xml +
         "<ProfSurf name=\"ground\"><PntList2D>0 90 500 95</PntList2D></ProfSurf>\n"
         "</Profile>\n</Alignment>\n</Alignments>\n</LandXML>\n";
}

// Grades +2% and -2% from 0 to 400, joined at 200 by a parabola of 100 (150 to 250): 103 at
// 150, 103.375 at 175, 103.5 at 200, 102 at 300.
const std::string kParabola =
    "<ProfAlign name=\"design\">\n<PVI>0 100</PVI>\n<ParaCurve length=\"100\">200 104"
    "</ParaCurve>\n<PVI>400 100</PVI>\n</ProfAlign>\n";

// The same grades joined by a circle of radius 2000 (a crest, written with either sign):
// 103.600039992 at 200, 103.500037492 at 180 and 220, the grade's 103 at 250.
std::string circle(const std::string& radius, const std::string& length = "79.989") {
  // The tangents meet at 200 and are 40 long (2000 times 0.02), so the arc is 4000 * atan(0.02) =
  // 79.989336 long. The default length is that rounded to the millimetre, close enough to raise no
  // warning. Level with the ground the arc covers 160.008 to 239.992, and beyond it the grades
  // hold.
  return "<ProfAlign name=\"circle\">\n<PVI>0 100</PVI>\n<CircCurve radius=\"" + radius +
         "\" length=\"" + length + "\">200 104</CircCurve>\n<PVI>400 100</PVI>\n</ProfAlign>\n";
}

// The crossfall is a percentage of the offset, added to the height on the axis and counted
// outward, so its sign works alike on both sides. B, 5 left at -2, is 103 - 0.10 = 102.900; C, 5
// right at -2, is 103.375 - 0.10 = 103.275; E, 10 left at 3, is 102 + 0.30 = 102.300.
TEST(Heights, ForwardGivesTheDesignHeightWithTheCrossfallOutward) {
  TempFolder folder;
  const std::string xml = written(folder, "road.xml", road({kParabola}));
  const std::string book =
      "point,chainage,offset,side,crossfall\n"
      "A,0,0,left,\nB,150,5,left,-2\nC,175,5,right,-2\nD,200,4,right,\nE,300,10,left,3\n";
  // In the second case only the rows with an empty field take -2.5. D becomes 103.5 - 4 * 0.025 =
  // 103.40, A stays at 100 because its offset is 0, and B, C and E keep their own crossfalls.
  expect_books({{"the crossfall column; an empty field takes --crossfall's default, 0",
                 {"--alignment", xml, "--decimals", "3", "-"},
                 book,
                 "point,chainage,offset,side,crossfall,x,y,height\n"
                 "A,0,0,left,,0.000,0.000,100.000\nB,150,5,left,-2,150.000,-5.000,102.900\n"
                 "C,175,5,right,-2,175.000,5.000,103.275\nD,200,4,right,,200.000,4.000,103.500\n"
                 "E,300,10,left,3,300.000,-10.000,102.300\n",
                 "",
                 0},
                {"--crossfall for the rows without one of their own",
                 {"--alignment", xml, "--crossfall", "-2.5", "--columns", "point,height", "-"},
                 book,
                 "point,height\nA,100.00\nB,102.90\nC,103.28\nD,103.40\nE,102.30\n",
                 "",
                 0}});
}

TEST(Heights, ACircularCurveIsTheArcWhateverTheSignOfItsRadius) {
  TempFolder folder;
  // 180 and 220 lie on the arc at equal distances from its top and share a height: 20 from the top
  // the circle has dropped 2000 - sqrt(2000² - 20²) = 0.100003, from 103.600040 to 103.500037. 250
  // lies past the arc, on the falling grade: 104 - 50 * 0.02 = 103.
  const std::string book = "chainage,offset,side\n180,0,left\n200,0,left\n220,0,left\n250,0,left\n";
  const std::string out =
      "chainage,offset,side,height\n180,0,left,103.500037\n200,0,left,103.600040\n"
      "220,0,left,103.500037\n250,0,left,103.000000\n";
  // One expected output serves both signs. A rising grade followed by a falling one already makes
  // the curve a crest, so the sign has nothing left to decide.
  for (const char* radius : {"2000", "-2000"}) {
    SCOPED_TRACE(radius);
    const std::string xml = written(folder, "road.xml", road({circle(radius)}));
    // Six decimals, because at two a parabola in the arc's place could be hard to tell from it.
    const ProgramRun run = run_batch(
        {"--alignment", xml, "--decimals", "6", "--columns", "chainage,offset,side,height", "-"},
        book);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Heights, InverseGivesTheHeightAtTheFootAndDzFromTheMeasuredZ) {
  TempFolder folder;
  const std::string xml = written(folder, "road.xml", road({kParabola}));
  // The crossfall enters the height before dz is taken. B lies 5 left at 150, where the design is
  // 103 - 0.10 = 102.90, so a z of 103.05 gives 0.15. C's design height is 103.275 and its dz
  // 103.1 - 103.275 = -0.175, written -0.18. D's empty z leaves only dz empty: it still gets a
  // height, and on the axis itself its side is written as right. In the second case the faulty row
  // is left out of the output, the header stays, and the status is 1.
  expect_books({{"dz = z - height: above the design is cut, below fill; an empty z, no dz",
                 {"--alignment", xml, "--inverse", "--crossfall", "-2", "-"},
                 "point,x,y,z\nB,150,-5,103.05\nC,175,5,103.1\nD,300,0,\n",
                 "point,x,y,z,chainage,offset,side,height,dz\n"
                 "B,150,-5,103.05,150.00,5.00,left,102.90,0.15\n"
                 "C,175,5,103.1,175.00,5.00,right,103.28,-0.18\n"
                 "D,300,0,,300.00,0.00,right,102.00,\n",
                 "",
                 0},
                {"a z that is no number is the row's fault",
                 {"--alignment", xml, "--inverse", "-"},
                 "point,x,y,z\nB,150,-5,high\n",
                 "point,x,y,z,chainage,offset,side,height,dz\n",
                 "<stdin>:2: z: not a number: 'high'\n",
                 1}});
}

TEST(Heights, RowsBeyondTheProfileAreWrittenWithoutAHeightAndCounted) {
  TempFolder folder;
  const std::string xml = written(folder, "road.xml", road({kParabola}));
  // Up to a millimetre past its end the profile's end height holds: a design's alignment and
  // profile end together, but rounded coordinates make the geometry that much longer.
  expect_books({{"the road runs to 500, its profile to 400",
                 {"--alignment", xml, "--columns", "chainage,height", "-"},
                 "chainage,offset,side\n399.9999999999,0,left\n400.0009,0,left\n"
                 "400.0011,0,left\n450,0,left\n500,0,left\n",
                 "chainage,height\n399.9999999999,100.00\n400.0009,100.00\n400.0011,\n450,\n500,\n",
                 "offset-survey-batch: 3 rows lie beyond the design profile: their height is "
                 "left empty\n",
                 0},
                {"one",
                 {"--alignment", xml, "--columns", "height", "-"},
                 "chainage,offset,side\n450,0,left\n",
                 "height\n\n",
                 "offset-survey-batch: 1 row lies beyond the design profile: its height is left "
                 "empty\n",
                 0}});
}

TEST(Heights, AmongSeveralProfilesTheNamedOneIsUsedAndNoneIsGuessed) {
  TempFolder folder;
  const std::string xml = written(folder, "road.xml", road({kParabola, circle("2000")}));
  const std::string book = "chainage,offset,side\n200,0,left\n";
  // The last argument holds the options that the cases share. The two profiles differ at 200,
  // where the parabola gives 103.50 and the circle 103.60, so the output shows which one was used.
  // Names are matched with their case, so `Design` does not find `design`, and both refusals list
  // the names in the order of the file.
  expect_books(
      {{"--profile-name chooses",
        {"--profile-name", "circle"},
        book,
        "chainage,offset,side,x,y,height\n200,0,left,200.00,0.00,103.60\n",
        "",
        0},
       {"without it the run is refused, with the names",
        {},
        book,
        "",
        "offset-survey-batch: the alignment 'road' has several profiles ('design', 'circle'): "
        "give --profile-name\n",
        2},
       {"a name it does not have",
        {"--profile-name", "Design"},
        book,
        "",
        "offset-survey-batch: --profile-name: the alignment 'road' has no profile 'Design' (it "
        "has: 'design', 'circle')\n",
        2}},
      {"--alignment", xml, "-"});
}

TEST(Heights, AProfileFromAFileOfItsOwnGivesAnyAlignmentItsHeights) {
  TempFolder folder;
  const std::string polyline = written(folder, "road.csv", "x,y\n0,0\n500,0\n");
  // An empty length leaves the vertex without a curve. The radius column may be there with nothing
  // in it.
  const std::string csv = written(folder, "profile.csv",
                                  "chainage,height,length,radius\n0,100,,\n200,104,100,\n"
                                  "400,100,,\n");
  // This file heads its first column `station` instead of `chainage` and has no length column at
  // all, and both must be accepted.
  const std::string circle_csv =
      written(folder, "circle.csv", "station;height;radius\n0;100;\n200;104;2000\n400;100;\n");
  // Here the LandXML file gives only its profile. The geometry comes from the CSV polyline, which
  // has no name to match with `road`.
  const std::string xml = written(folder, "profile.xml", road({circle("2000")}));
  const std::string book = "chainage,offset,side\n175,0,left\n200,0,left\n";
  // At 175 the curves tell the sources apart: the parabola gives 103.375, written 103.38, and the
  // circle, 25 from its top, 103.600040 - 0.156251 = 103.443789, written 103.44.
  expect_books({{"a CSV of vertices with a parabola",
                 {"--profile", csv, "-"},
                 book,
                 "chainage,offset,side,x,y,height\n175,0,left,175.00,0.00,103.38\n"
                 "200,0,left,200.00,0.00,103.50\n",
                 "",
                 0},
                {"a LandXML file's profile, for an alignment of another name",
                 {"--profile", xml, "-"},
                 book,
                 "chainage,offset,side,x,y,height\n175,0,left,175.00,0.00,103.44\n"
                 "200,0,left,200.00,0.00,103.60\n",
                 "",
                 0}},
               {"--alignment", polyline});
  const std::string semicolons = written(folder, "road-semicolons.csv", "x;y\n0;0\n500;0\n");
  // One --delimiter governs the alignment, the profile, the book and the output alike, so all four
  // are written with semicolons here.
  expect_books({{"a circle in a CSV of the book's delimiter",
                 {"--alignment", semicolons, "--profile", circle_csv, "--delimiter", ";", "-"},
                 "chainage;offset;side\n200;0;left\n",
                 "chainage;offset;side;x;y;height\n200;0;left;200.00;0.00;103.60\n",
                 "",
                 0}});
}

TEST(Heights, AProfileThatCannotBeUsedRefusesTheRunWithItsLine) {
  TempFolder folder;
  const std::string polyline = written(folder, "road.csv", "x,y\n0,0\n500,0\n");
  // A curve reaches half its length to either side of its vertex: the one at 100 runs from 60 to
  // 140, the one at 150 from 110 to 190. The second starts 30 before the first ends, and the
  // message names its line, the fourth with the header counted.
  const std::string overlapping = written(
      folder, "overlap.csv", "chainage,height,length\n0,100,\n100,104,80\n150,102,80\n400,100,\n");
  const std::string both = written(folder, "both.csv", "chainage,height,length,radius\n0,1,2,3\n");
  // Everything before `<Alignments>` is replaced by a root that declares feet. The position found
  // in the road without profiles fits the other one too, as both begin with the same text. The
  // closing tag comes along with the rest.
  const std::string feet = written(folder, "feet.xml",
                                   "<LandXML><Units><Imperial linearUnit=\"foot\"/></Units>" +
                                       road({kParabola}).substr(road({}).find("<Alignments>")));
  // Half of 500 to either side of 200 gives -50 to 450, beyond both neighbours; the message names
  // the one at station 0.
  const std::string overlap_xml =
      written(folder, "overlap.xml",
              road({"<ProfAlign name=\"p\">\n<PVI>0 100</PVI>\n<ParaCurve length=\"500\">200 104"
                    "</ParaCurve>\n<PVI>400 100</PVI>\n</ProfAlign>\n"}));
  // A profile that cannot be used stops the run with status 2 and no output. The books are empty
  // because no row plays a part in these cases.
  expect_books(
      {{"curves that overlap",
        {"--alignment", polyline, "--profile", overlapping},
        "",
        "",
        overlapping +
            ":4: profile: vertex at station 150: its curve runs from 110.000000 to 190.000000, "
            "over the curve before it, which ends at 140.000000\n",
        2},
       {"a vertex with a length and a radius",
        {"--alignment", polyline, "--profile", both},
        "",
        "",
        both + ":2: a vertex with both a length and a radius\n",
        2},
       {"a LandXML profile in another unit",
        {"--alignment", polyline, "--profile", feet},
        "",
        "",
        "offset-survey-batch: --profile: '" + feet + "' is in ft, the alignment in m\n",
        2},
       {"a curve past its neighbour in the alignment file itself",
        {"--alignment", overlap_xml},
        "",
        "",
        overlap_xml +
            ":11: ProfAlign \"p\": ParaCurve at station 200: its curve runs from -50.000000 "
            "to 450.000000, past the vertex at station 0\n",
        2}});
}

// Design programs write a profile in the alignment's continuous stations, the start's plus
// the distance along, which an equation does not change: its displayed stations may begin
// anew (every kilometre, on a railway) and could not order the vertices.
TEST(Heights, StationEquationsLeaveTheProfilesContinuousStations) {
  TempFolder folder;
  // The equation sits 100 along and sets the station to 1000 there, so 1075 is 100 + 75 = 175
  // along. The profile's vertices stay at 0, 200 and 400.
  const std::string xml =
      written(folder, "road.xml",
              road({kParabola}, "<StaEquation staInternal=\"100\" staAhead=\"1000\"/>\n"));
  // The height at 175 is 103.375, and the three cases reach it by different ways. Without
  // --scale-factor 1075 leads there directly. With a factor of 0.5, 1150 is 150 past the equation
  // on the ground, 75 in the design, and so again 175 along. Were the ground distance used for the
  // profile, the height would be another one. Row 50 lies before the equation and keeps its
  // station: 100 + 50 * 0.02 = 101.
  expect_books({{"forward: 1075 in region 2 is 175 along",
                 {"--alignment", xml, "--columns", "chainage,height", "-"},
                 "chainage,offset,side\n50,0,left\n1075,0,left\n",
                 "chainage,height\n50,101.00\n1075,103.38\n",
                 "",
                 0},
                {"inverse",
                 {"--alignment", xml, "--inverse", "--columns", "chainage,region,height", "-"},
                 "x,y\n175,0\n",
                 "chainage,region,height\n1075.00,2,103.38\n",
                 "",
                 0},
                {"the profile lies along the design's geometry: 1150 on the ground is 175 along",
                 {"--alignment", xml, "--scale-factor", "0.5", "--columns", "x,height", "-"},
                 "chainage,offset,side\n1150,0,left\n",
                 "x,height\n175.00,103.38\n",
                 "",
                 0}});
}

TEST(Heights, WhatIsAskedOfHeightsWithoutAProfileOrWithAWrongValueIsRefused) {
  TempFolder folder;
  const std::string flat = written(folder, "flat.csv", "x,y\n0,0\n500,0\n");
  const std::string xml = written(folder, "road.xml", road({kParabola}));
  const std::string book = "chainage,offset,side\n100,0,left\n";
  // The ending that the --crossfall and --profile-name refusals share; each case puts the option's
  // name before it.
  const std::string no_profile =
      "the alignment has no design profile to give heights; give one with --profile\n";
  // A wrong option refuses the whole run, with status 2 and nothing written. A wrong crossfall
  // field in the book costs only its own row, so the header is still written and the status is 1.
  // The value is a bare number of percent: "2%" with its sign is not accepted. In the --profile
  // case the book already takes standard input, which cannot carry the profile as well.
  expect_books({{"--crossfall on a base line",
                 {"--base", "0,0,1,1", "--crossfall", "2", "-"},
                 book,
                 "",
                 "offset-survey-batch: --crossfall: give the alignment file with --alignment\n",
                 2},
                {"--crossfall along an alignment without a profile",
                 {"--alignment", flat, "--crossfall", "2", "-"},
                 book,
                 "",
                 "offset-survey-batch: --crossfall: " + no_profile,
                 2},
                {"--profile-name along an alignment without a profile",
                 {"--alignment", flat, "--profile-name", "design", "-"},
                 book,
                 "",
                 "offset-survey-batch: --profile-name: " + no_profile,
                 2},
                {"--crossfall that is no number",
                 {"--alignment", xml, "--crossfall", "2%", "-"},
                 book,
                 "",
                 "offset-survey-batch: --crossfall: not a number: '2%'\n",
                 2},
                {"--profile from standard input beside the book",
                 {"--alignment", xml, "--profile", "-"},
                 book,
                 "",
                 "offset-survey-batch: --profile: standard input carries the field book or the "
                 "alignment; give the profile a file name\n",
                 2},
                {"a crossfall field that is no number is the row's fault",
                 {"--alignment", xml, "-"},
                 "chainage,offset,side,crossfall\n100,2,left,x\n",
                 "chainage,offset,side,crossfall,x,y,height\n",
                 "<stdin>:2: crossfall: not a number: 'x'\n",
                 1}});
}

TEST(Heights, ABooksOwnHeightColumnIsReplacedWithAWord) {
  TempFolder folder;
  const std::string xml = written(folder, "road.xml", road({kParabola}));
  expect_books({{"height and dz, inverse",
                 {"--alignment", xml, "--inverse", "--columns", "point,height,dz", "-"},
                 "point,x,y,z,height,dz\nP,100,0,102.5,99,9\n",
                 "point,height,dz\nP,102.00,0.50\n",
                 "<stdin>:1: warning: computed values replace the book's own columns 'height' "
                 "and 'dz'\n",
                 0}});
}

// A CircCurve's length that its radius and grades do not bear out is a warning: exporters
// round the PVI heights, so a millimetre is let pass.
TEST(Heights, ACircularCurvesLengthIsCheckedToTheMillimetre) {
  TempFolder folder;
  // The length is 0.51 more than the geometry's 79.989336, far beyond the millimetre.
  const std::string off = written(folder, "off.xml", road({circle("2000", "80.5")}));
  // 79.9901 is 0.76 mm more than 79.989336, just within the limit. The negative radius shows that
  // the check, like the height, does not depend on the sign.
  const std::string near = written(folder, "near.xml", road({circle("-2000", "79.9901")}));
  const std::string book = "chainage,offset,side\n200,0,left\n";
  // Both files give the same height, as the arc is set by its radius and grades. The length in the
  // file is only compared with it, so even the wrong one leaves the status at 0.
  const std::string out = "chainage,offset,side,x,y,height\n200,0,left,200.00,0.00,103.60\n";
  expect_books({{"half a metre off",
                 {"--alignment", off, "-"},
                 book,
                 out,
                 off + ":11: warning: CircCurve at station 200: length 80.5 in the file, "
                       "79.989336 from its geometry\n",
                 0},
                {"within the millimetre", {"--alignment", near, "-"}, book, out, "", 0}});
}

}  // namespace
}  // namespace offset_survey::testing::heights_cli_test
