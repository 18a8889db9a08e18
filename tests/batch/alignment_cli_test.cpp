// Field books along alignments, through the real binary: each kind of element forward and
// inverse, station equations, units, points by name, the alignment file's faults with their
// lines, the vertex cases, signed offsets, the scale factor, plus-form chainages and the
// choice among several alignments, and DXF drawings against the same LandXML. Expected values are
// worked by hand (lines and arcs) or at 30 digits (the clothoid, with mpmath) and written with
// --decimals 6.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::alignment_cli_test {
namespace {

namespace fs = std::filesystem;

// A LandXML file of one alignment from its CoordGeom elements.
// `extra` goes before the alignments, `after` after the CoordGeom.
std::string landxml(const std::string& elements,
                    const std::string& alignment_attributes = " staStart=\"0\"",
                    const std::string& extra = "", const std::string& after = "") {
  return "<?xml version=\"1.0\"?>\n<LandXML "
         "xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n" +
         extra + "<Alignments>\n<Alignment name=\"road\"" + alignment_attributes +
         ">\n<CoordGeom>\n" + elements + "</CoordGeom>\n" + after +
         "</Alignment>\n</Alignments>\n</LandXML>\n";
}

// North 100 m from the origin, a quarter circle of radius 100 turning left about
// (100, -100), then west 100 m: chainages 0-100, 100-257.079633, 257.079633-357.079633.
const std::string kRoad = landxml(
    "<Line><Start>0 0</Start><End>100 0</End></Line>\n"
    "<Curve rot=\"ccw\" radius=\"100\"><Start>100 0</Start><Center>100 -100</Center>"
    "<End>200 -100</End></Curve>\n"
    "<Line><Start>200 -100</Start><End>200 -200</End></Line>\n");

// A clothoid from straight (heading north) to radius 250 over 100 m, turning left, then 50 m
// of that arc. The ends, the centre and the points below are mpmath's at 30 digits.
const std::string kSpiral = landxml(
    "<Spiral rot=\"ccw\" length=\"100\" radiusStart=\"INF\" radiusEnd=\"250\" "
    "spiType=\"clothoid\"><Start>0 0</Start><PI>50 0</PI>"
    "<End>99.600740057353405366 -6.6476432731194968542</End></Spiral>\n"
    "<Curve rot=\"ccw\" radius=\"250\"><Start>99.600740057353405366 -6.6476432731194968542"
    "</Start><Center>49.933407358588101501 -251.66428773342990464</Center>"
    "<End>147.28799293575072442 -21.399039232708633936</End></Curve>\n");

// 300 m north from staStart 1000: at 1100 the stations jump ahead to 1150 (a gap), at 1200
// (internal; shown 1250) back to 1180 (regions 2 and 3 overlap from 1180 to 1250).
const std::string kEquations =
    landxml("<Line><Start>0 0</Start><End>300 0</End></Line>\n", " staStart=\"1000\"", "",
            "<StaEquation staInternal=\"1100\" staAhead=\"1150\"/>\n"
            "<StaEquation staInternal=\"1200\" staBack=\"1250\" staAhead=\"1180\"/>\n");

// Gives each test a folder of its own, so that files with the same name in different tests never
// meet. The helpers write an alignment file there and hand its path to the program, which sees it
// only through its command line.
class AlignmentBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the six X in place, so it needs this string's own
    // buffer, and `name` is the path only after the call.
    std::string name = (fs::temp_directory_path() / "alignment-test-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) FAIL() << "mkdtemp failed";
    // Set only once the folder exists: when mkdtemp fails, FAIL leaves SetUp before this, dir_
    // stays empty, and TearDown has no folder to remove.
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The file `name` in the test's folder with `text`; its path.
  std::string file(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    // Binary mode keeps the text byte for byte, the CR LF ends of a drawing included. The stream
    // is a temporary that closes at the end of the statement, so the whole text is on disk before
    // the program opens it. A file of the same name is replaced, which the loop over faults makes
    // use of.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  ProgramRun run(std::vector<std::string> arguments, std::string input) {
    return run_batch(std::move(arguments), std::move(input));
  }

  // Each book along `alignment`, given as --alignment=PATH before its own arguments.
  static void expect_books(const std::string& alignment, const std::vector<Book>& books) {
    // The qualified name is needed: inside the class a plain expect_books would find this member,
    // which hides the namespace's function.
    offset_survey::testing::expect_books(books, {"--alignment=" + alignment});
  }

  fs::path dir_;
};

// Chainage 178.539816 is 78.539816 into the arc, half of its quarter circle, so 45 degrees on. The
// arc turns left about (100, -100), so 10 left lies at radius 90: 90 · sin 45° = 63.639610 gives
// (163.639610, -36.360390). 10 right lies at radius 110 and gives (177.781746, -22.218254). On the
// last line, heading west, right is north: chainage 307.079633 is at (200, -150), and 5 right of
// it is (205, -150).
TEST_F(AlignmentBooks, LinesAndArcsForwardAndInverse) {
  const std::string road = file("road.xml", kRoad);
  // The end is at 357.0796326794897. A chainage of 357.079633 passes it by some 3e-7 and is taken
  // as the end, while 357.08 passes it by 0.00037 and is refused. At two decimals that excess
  // would read 0.00, so the message says less than 0.01 instead. From the arc's centre each point
  // of the arc is 100 away, and the tie goes to the lowest chainage, 100.
  expect_books(
      road,
      {
          {"forward on each element; left of north is west, left of west is south",
           {"--decimals=6"},
           "point,chainage,offset,side\n1,50,10,left\n2,178.53981633974483,10,left\n"
           "3,178.53981633974483,10,right\n4,307.07963267948966,5,right\n5,357.07963267948966,0,"
           "left\n",
           "point,chainage,offset,side,x,y\n1,50,10,left,50.000000,-10.000000\n"
           "2,178.53981633974483,10,left,163.639610,-36.360390\n"
           "3,178.53981633974483,10,right,177.781746,-22.218254\n"
           "4,307.07963267948966,5,right,205.000000,-150.000000\n"
           "5,357.07963267948966,0,left,200.000000,-200.000000\n",
           "",
           0},
          {"inverse of the same points",
           {"--inverse", "--decimals=6"},
           "point,x,y\n1,50,-10\n2,163.63961030678928,-36.36038969321072\n"
           "3,177.78174593052023,-22.218254069479770\n4,205,-150\n",
           "point,x,y,chainage,offset,side\n1,50,-10,50.000000,10.000000,left\n"
           "2,163.63961030678928,-36.36038969321072,178.539816,10.000000,left\n"
           "3,177.78174593052023,-22.218254069479770,178.539816,10.000000,right\n"
           "4,205,-150,307.079633,5.000000,right\n",
           "",
           0},
          {"chainages off the ends are row errors; the printed end station is on it",
           {"--keep-going"},
           "chainage,offset,side\n-0.01,1,left\n357.08,1,left\n357.079633,0,left\n",
           "chainage,offset,side,x,y\n357.079633,0,left,200.00,-200.00\n",
           "<stdin>:2: chainage: before the start of the alignment (0) by 0.01 m; --extend-ends "
           "computes it along the tangent: '-0.01'\n"
           "<stdin>:3: chainage: beyond the end of the alignment (357.0796326794897) by less than "
           "0.01 m; --extend-ends computes it along the tangent: '357.08'\n",
           1},
          {"points off the ends are row errors",
           {"--inverse", "--keep-going"},
           "x,y\n-5,3\n205,-201\n",
           "x,y,chainage,offset,side\n",
           "<stdin>:2: chainage, offset: before the start of the alignment by 5.00 m; "
           "--extend-ends computes it along the tangent\n"
           "<stdin>:3: chainage, offset: beyond the end of the alignment by 1.00 m; "
           "--extend-ends computes it along the tangent\n",
           1},
          {"a point at the arc's centre is nearest the lower chainage",
           {"--inverse", "--shortest"},
           "x,y\n100,-100\n",
           "x,y,chainage,offset,side\n100,-100,100,100,left\n",
           "",
           0},
      });
}

// On the clothoid the heading has turned by s² / (2 · R · L) at s metres: at 60 that is 3600 /
// 50000 = 0.072 rad to the left, which tips the 5 m offset a little south, by 5 · sin 0.072 =
// 0.36. Chainage 125 is 25 m into the arc, so the joint at 100 is crossed as well. The inverse
// rows start from more digits than the forward rows print, so that the rounding of the input does
// not show in six decimals.
TEST_F(AlignmentBooks, AClothoidAndItsArcAgainstThirtyDigits) {
  const std::string spiral = file("spiral.xml", kSpiral);
  expect_books(
      spiral,
      {
          {"forward",
           {"--decimals=6"},
           "chainage,offset,side\n60,5,left\n125,0,left\n",
           "chainage,offset,side,x,y\n60,5,left,59.609214,-6.426512\n"
           "125,0,left,123.813459,-12.830165\n",
           "",
           0},
          {"inverse",
           {"--inverse", "--decimals=6"},
           "x,y\n59.609214423455406597,-6.4265124742669004124\n"
           "123.81345902392299528,-12.830165452028399725\n",
           "x,y,chainage,offset,side\n59.609214423455406597,-6.4265124742669004124,60.000000,"
           "5.000000,left\n123.81345902392299528,-12.830165452028399725,125.000000,0.000000,"
           "right\n",
           "",
           0},
      });
}

// The two equations make three regions: 1000 to 1100, 1150 to 1250 and 1180 to 1280. Chainage 1160
// is 10 past the start of region 2, which lies 100 m along, so x is 110. Chainage 1200 is in two
// regions: in region 2 it is 50 past that start, x 150, and in region 3 it is 20 past 200 m, x
// 220. With no region given it is refused as ambiguous, and 1120 falls in the gap between regions
// 1 and 2.
TEST_F(AlignmentBooks, StationEquationsGapsOverlapsAndRegions) {
  const std::string equations = file("equations.xml", kEquations);
  // The inverse has no such ambiguity, as a point has one place along the line: 250 m is 50 past
  // the start of region 3, so 1180 + 50 = 1230. A point on the line has offset 0 and is written
  // with side right.
  expect_books(
      equations,
      {
          {"forward: each region's chainages, the overlap by its region",
           {"--shortest", "--keep-going"},
           "chainage,offset,side,region\n1050,0,left,\n1160,0,left,\n1200,0,left,3\n"
           "1200,0,left,2\n1120,0,left,\n1200,0,left,\n1200,0,left,1\n1200,0,left,4\n",
           "chainage,offset,side,region,x,y\n1050,0,left,,50,0\n1160,0,left,,110,0\n"
           "1200,0,left,3,220,0\n1200,0,left,2,150,0\n",
           "<stdin>:6: chainage: in the gap a station equation leaves (1100 to 1150): '1120'\n"
           "<stdin>:7: chainage: in regions 2 (1150 to 1250) and 3 (1180 to 1280): give the region "
           "in a column 'region': '1200'\n"
           "<stdin>:8: chainage: not in region 1 (1000 to 1100): '1200'\n"
           "<stdin>:9: chainage: no region 4: the alignment has regions 1 to 3: '1200'\n",
           1},
          {"inverse: the region on every row",
           {"--inverse", "--shortest"},
           "x,y\n50,0\n150,0\n250,0\n",
           "x,y,chainage,offset,side,region\n50,0,1050,0,right,1\n150,0,1200,0,right,2\n"
           "250,0,1230,0,right,3\n",
           "",
           0},
      });
}

TEST_F(AlignmentBooks, UnitsPointNamesAndPolylines) {
  // A gap of 0.003 between the lines: within 1 mm in feet, not in metres.
  const std::string lines =
      "<Line><Start>0 0</Start><End>100 0</End></Line>\n"
      "<Line><Start>100.003 0</Start><End>200 0</End></Line>\n";
  // 0.003 ft is about 0.9 mm, within the millimetre a joint may miss by; 0.003 m is 3 mm and is
  // not. The same two lines are therefore accepted here and refused below, the Units element being
  // the only difference.
  const std::string feet =
      file("feet.xml",
           landxml(lines, " staStart=\"0\"", "<Units><Imperial linearUnit=\"foot\"/></Units>\n"));
  // The gap takes up no chainage: the first line is 100 long, so chainage 150 is 50 past the start
  // of the second, at 100.003 + 50 = 150.003.
  expect_books(feet, {{"feet: the gap is within the tolerance",
                       {"--shortest"},
                       "chainage,offset,side\n150,1,left\n",
                       "chainage,offset,side,x,y\n150,1,left,150.003,-1\n",
                       "",
                       0}});
  const std::string metres = file("metres.xml", landxml(lines));
  const ProgramRun refused = run({"--alignment=" + metres}, "chainage,offset,side\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind(metres + ":7: ", 0), 0U) << refused.err;
  EXPECT_NE(refused.err.find("0.003"), std::string::npos) << refused.err;
  // Status 2 with nothing on standard output means that the whole run was refused; a row that
  // fails under --keep-going gives 1 and leaves the good rows written.
  EXPECT_EQ(refused.status, 2);

  const std::string named =
      file("named.xml",
           landxml("<Line><Start pntRef=\"P1\"/><End pntRef=\"P2\"/></Line>\n", " staStart=\"0\"",
                   "<CgPoints><CgPoint name=\"P1\">10 20</CgPoint><CgPoint name=\"P2\">10 120"
                   "</CgPoint></CgPoints>\n"));
  // P1 and P2 are northing first, so the line runs from (10, 20) east to (10, 120). Chainage 30 is
  // at y = 50, and left of east is north, which takes x from 10 to 12.
  expect_books(named, {{"points by name: east from (10, 20)",
                        {"--shortest"},
                        "chainage,offset,side\n30,2,left\n",
                        "chainage,offset,side,x,y\n30,2,left,12,50\n",
                        "",
                        0}});

  // A polyline bent to the right at (100, 0): a point outside the bend is nearest the
  // vertex, at its distance, on the left.
  const std::string polyline = file("centre.csv", "id,x,y\nA,0,0\nB,100,0\nC,100,100\n");
  // Neither line has a perpendicular foot for (110, -10), so its nearest point is the vertex at
  // chainage 100, at a distance of √200 = 14.142136. The point (90, 10) inside the bend is 10 from
  // both lines, at chainage 90 on the first and 110 on the second, and the lower one is given.
  expect_books(polyline, {{"the wedge outside a bend",
                           {"--inverse", "--decimals=6"},
                           "x,y\n110,-10\n90,10\n",
                           "x,y,chainage,offset,side\n110,-10,100.000000,14.142136,left\n"
                           "90,10,90.000000,10.000000,right\n",
                           "",
                           0}});
}

TEST_F(AlignmentBooks, TheAlignmentFilesFaultsWithTheirLines) {
  struct Fault {
    const char* what;
    std::string text;
    std::string message;  // after "FILE:"
  };
  const std::vector<Fault> faults = {
      {"malformed XML", "<LandXML>\n<Alignments>\n</LandXML>\n", "3: "},
      {"no alignment", "<LandXML>\n<Alignments/>\n</LandXML>\n", "1: "},
      {"a Chain", landxml("<Chain>1 2</Chain>\n"), "6: "},
      {"a cubic spiral",
       landxml("<Spiral spiType=\"cubic\" rot=\"cw\" length=\"10\" radiusStart=\"INF\" "
               "radiusEnd=\"100\"><Start>0 0</Start><PI>5 0</PI><End>10 0</End></Spiral>\n"),
       "6: "},
      {"an arc whose radius is not its centre's distance",
       landxml("<Curve rot=\"cw\" radius=\"100.01\"><Start>0 0</Start><Center>0 100</Center>"
               "<End>100 100</End></Curve>\n"),
       "6: "},
      {"a DXF layer's lines apart",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nfence\n10\n0\n20\n0\n11\n0\n21\n10\n"
       "0\nLINE\n8\nfence\n10\n0\n20\n10.5\n11\n0\n21\n20\n0\nENDSEC\n0\nEOF\n",
       "18: LINE: does not join the chain of layer 'fence': 0.5000 from its end (a gap, or a "
       "second chain)\n"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    // Each fault goes into the same file, the DXF drawing too, although the name ends in .xml: the
    // message expected for it can come only from reading the text as a drawing.
    const std::string path = file("fault.xml", fault.text);
    // The book's row is a good one, so that a refusal can come only from the alignment file.
    const ProgramRun got = run({"--alignment=" + path}, "chainage,offset,side\n1,1,left\n");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err.rfind(path + ":" + fault.message, 0), 0U) << got.err;
    // The first newline has to be the last character, so one fault gives one message. An empty
    // text would meet this as well, since both sides would then be npos; the check of its start,
    // just above, rules that out.
    EXPECT_EQ(got.err.find('\n'), got.err.size() - 1) << got.err;  // one line
    EXPECT_EQ(got.status, 2);
  }
}

// With the factor 1.5 both numbers of a row are scaled: chainage 40 becomes 60 and offset 4
// becomes 6, so the point is (60, -6), and the inverse divides both again. In plus form the digits
// after the sign are the metres below a thousand, at least three of them: 0+050 is 50, and
// 307.079633 at three decimals is 0+307.080.
TEST_F(AlignmentBooks, SignedOffsetsScaleFactorAndPlusChainages) {
  const std::string road = file("road.xml", kRoad);
  expect_books(road, {
                         {"signed offsets: negative is left",
                          {"--signed-offset", "--shortest"},
                          "chainage,offset\n50,-10\n50,10\n",
                          "chainage,offset,x,y\n50,-10,50,-10\n50,10,50,10\n",
                          "",
                          0},
                         {"signed offsets inverse",
                          {"--signed-offset", "--inverse", "--shortest"},
                          "x,y\n50,-10\n50,10\n",
                          "x,y,chainage,offset\n50,-10,50,-10\n50,10,50,10\n",
                          "",
                          0},
                         {"a scale factor turns ground into grid, both ways",
                          {"--scale-factor=1.5", "--shortest"},
                          "chainage,offset,side\n40,4,left\n",
                          "chainage,offset,side,x,y\n40,4,left,60,-6\n",
                          "",
                          0},
                         {"the scale factor inverse",
                          {"--scale-factor=1.5", "--shortest", "--inverse"},
                          "x,y\n60,-6\n",
                          "x,y,chainage,offset,side\n60,-6,40,4,left\n",
                          "",
                          0},
                         {"plus-form chainages both ways",
                          {"--station-format=plus", "--decimals=3"},
                          "chainage,offset,side\n0+050,10,left\n",
                          "chainage,offset,side,x,y\n0+050,10,left,50.000,-10.000\n",
                          "",
                          0},
                         {"plus-form inverse",
                          {"--station-format=plus", "--decimals=3", "--inverse"},
                          "x,y\n205,-150\n",
                          "x,y,chainage,offset,side\n205,-150,0+307.080,5.000,right\n",
                          "",
                          0},
                     });
}

// Both alignments start at (0, 0), one heading north and one east, so chainage 10 gives (10, 0) or
// (0, 10) and the point itself tells which was taken.
TEST_F(AlignmentBooks, ChoosingAmongAlignments) {
  const std::string two =
      file("two.xml",
           "<LandXML><Alignments>\n"
           "<Alignment name=\"north\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
           "<End>100 0</End></Line></CoordGeom></Alignment>\n"
           "<Alignment name=\"east\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
           "<End>0 100</End></Line></CoordGeom></Alignment>\n"
           "</Alignments></LandXML>\n");
  const std::string book = "chainage,offset,side\n10,0,left\n";
  expect_books(
      two, {
               {"several and none named",
                {},
                book,
                "",
                "<stdin>:1: the alignment file holds several alignments ('north', 'east'): give "
                "--alignment-name or a column 'alignment'\n",
                2},
               {"named",
                {"--alignment-name=east", "--shortest"},
                book,
                "chainage,offset,side,x,y\n10,0,left,0,10\n",
                "",
                0},
               {"a name the file does not hold",
                {"--alignment-name=west"},
                book,
                "",
                "<stdin>:1: --alignment-name: no alignment 'west' in the file (it has: 'north', "
                "'east')\n",
                2},
               {"each row its own, the option for the rest",
                {"--alignment-name=north", "--shortest", "--keep-going"},
                "alignment,chainage,offset,side\neast,10,0,left\n,10,0,left\nwest,10,0,left\n",
                "alignment,chainage,offset,side,x,y\neast,10,0,left,0,10\n,10,0,left,10,0\n",
                "<stdin>:4: alignment: no such alignment in the file (it has: 'north', 'east'): "
                "'west'\n",
                1},
           });
}

TEST_F(AlignmentBooks, TheBooksColumnsAlongAnAlignment) {
  const std::string road = file("road.xml", kRoad);
  // Columns that matter only to a base line, such as xa and length, are copied through and do not
  // change the point: 1 right of chainage 50 stays (50, 1). The clash with --base is a fault of
  // the command line, so its message starts with the program's name and not with a line of the
  // book.
  expect_books(
      road,
      {
          {"station names the chainage; base-line columns pass through",
           {"--shortest"},
           "station,offset,side,xa,length\n50,1,right,7,8\n",
           "station,offset,side,xa,length,x,y\n50,1,right,7,8,50,1\n",
           "",
           0},
          {"chainage and station both",
           {},
           "chainage,station,offset,side\n",
           "",
           "<stdin>:1: the columns 'chainage' and 'station' both give the chainage\n",
           2},
          {"not with --base",
           {"--base=0,0,1,1"},
           "chainage,offset,side\n",
           "",
           "offset-survey-batch: --alignment: not with --base; the rows are computed along one or "
           "the other\n",
           2},
      });
  // This file is never written, so opening it fails. Only a part of the message is compared, as
  // the path in it changes with each run's folder.
  const ProgramRun missing = run({"--alignment=" + (dir_ / "none.xml").string()}, "");
  EXPECT_NE(missing.err.find("--alignment: cannot open"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.status, 2);
}

// The fields of a book's output, row by row, the header left out.
std::vector<std::vector<std::string>> rows_of(const std::string& out) {
  // Fields are split at each comma with no regard to quotes, which is enough for books of plain
  // numbers and sides. "a,b\n1,2\n" gives one row of "1" and "2".
  std::vector<std::vector<std::string>> rows;
  std::size_t start = out.find('\n') + 1;
  while (start < out.size()) {
    // Each row must end in a newline. Without one `end` would be npos, and the step to end + 1
    // would wrap to 0 and start again from the header.
    const std::size_t end = out.find('\n', start);
    std::vector<std::string> fields;
    std::size_t field = start;
    // The search for a comma may run on into the next row; comma < end stops it there, and also on
    // the last row, where npos is not below `end`.
    for (std::size_t comma = out.find(',', field); comma < end; comma = out.find(',', field)) {
      fields.push_back(out.substr(field, comma - field));
      field = comma + 1;
    }
    // What follows the last comma is a field even when it is empty, so "5," counts as two fields
    // and the columns keep their places.
    fields.push_back(out.substr(field, end - field));
    rows.push_back(fields);
    start = end + 1;
  }
  return rows;
}

// A road of a line, a left and a right quarter circle as a DXF polyline with bulges, its
// easting first, and as LandXML, northing first: the same book gives the same points
// forward and the same chainages and offsets inverse, the polyline found by its layer.
TEST_F(AlignmentBooks, ADxfPolylineGivesWhatTheSameLandXmlGives) {
  const std::string xml =
      file("road.xml", landxml("<Line><Start>0 0</Start><End>100 0</End></Line>\n"
                               "<Curve rot=\"ccw\"><Start>100 0</Start><Center>100 -100</Center>"
                               "<End>200 -100</End></Curve>\n"
                               "<Curve rot=\"cw\"><Start>200 -100</Start><Center>300 -100</Center>"
                               "<End>300 -200</End></Curve>\n"));
  const std::string bulge = "0.41421356237309503";  // tan(pi/8), a quarter circle
  // The drawing has its easting first, so the vertex with 10 = -100 and 20 = 200 is (200, -100) in
  // the LandXML. A bulge belongs to the side that starts at its vertex, and its sign gives the
  // turn: positive left, negative right. The group codes are padded and the lines end in CR LF, so
  // the reader has to accept both.
  const std::string dxf =
      file("road.dxf",
           "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLWPOLYLINE\r\n  8\r\nroad\r\n"
           " 90\r\n4\r\n 70\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 10\r\n0\r\n 20\r\n100\r\n"
           " 42\r\n" +
               bulge + "\r\n 10\r\n-100\r\n 20\r\n200\r\n 42\r\n-" + bulge +
               "\r\n 10\r\n-200\r\n 20\r\n300\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  // The three elements are 100, 157.079633 and 157.079633 long, so the book has rows on each of
  // them, and its last chainage, 414.159, is just short of the end at 414.159265.
  const std::string forward =
      "chainage,offset,side\n0,3,left\n60,2,right\n130,10,left\n180,5,right\n257.08,7,left\n"
      "300,4,right\n414.159,0,left\n";
  const ProgramRun from_xml = run({"--alignment=" + xml, "--decimals=6"}, forward);
  const ProgramRun from_dxf =
      run({"--alignment=" + dxf, "--alignment-name=road", "--decimals=6"}, forward);
  EXPECT_EQ(from_dxf.err, "");
  EXPECT_EQ(from_dxf.status, 0);
  // Equal output alone would not notice two readers that err in the same way; the row worked by
  // hand below ties both to a known point. At radius 105 and 0.8 rad, x is 100 + 105 · sin 0.8 =
  // 175.322390.
  EXPECT_EQ(from_dxf.out, from_xml.out);
  // On the left arc, 0.8 rad from its start, 5 outside its radius: worked by hand.
  EXPECT_NE(from_dxf.out.find("\n180,5,right,175.322390,-26.845796\n"), std::string::npos)
      << from_dxf.out;

  const std::string inverse =
      "x,y\n20,-3\n99,4\n140,-20\n170,-50\n205,-95\n240,-130\n280,-170\n299,-199.9\n";
  const ProgramRun back_xml = run({"--alignment=" + xml, "--inverse", "--shortest"}, inverse);
  // No --alignment-name here: the drawing holds a single chain, so there is nothing to choose.
  const ProgramRun back_dxf = run({"--alignment=" + dxf, "--inverse", "--shortest"}, inverse);
  EXPECT_EQ(back_dxf.err, "");
  EXPECT_EQ(back_dxf.status, 0);
  const auto xml_rows = rows_of(back_xml.out);
  const auto dxf_rows = rows_of(back_dxf.out);
  // The counts are asserted before the loop, and the number of fields within it, so that a short
  // output ends the test instead of being indexed past its end.
  ASSERT_EQ(dxf_rows.size(), 8U) << back_dxf.out;
  ASSERT_EQ(dxf_rows.size(), xml_rows.size());
  for (std::size_t i = 0; i < dxf_rows.size(); ++i) {
    SCOPED_TRACE(back_dxf.out);
    ASSERT_EQ(dxf_rows[i].size(), 5U);
    // Compared as numbers: --shortest writes every digit a double has, and an arc found from a
    // rounded bulge need not agree with one found from its centre to the last of them.
    EXPECT_NEAR(std::stod(dxf_rows[i][2]), std::stod(xml_rows[i][2]), 2e-6);  // chainage
    EXPECT_NEAR(std::stod(dxf_rows[i][3]), std::stod(xml_rows[i][3]), 2e-6);  // offset
    EXPECT_EQ(dxf_rows[i][4], xml_rows[i][4]);                                // side
  }
}

// An alignment of one line gives the digits of --base without a length on the same line.
TEST_F(AlignmentBooks, OneLineGivesTheDigitsOfItsBaseLine) {
  const std::string line = file("line.xml", landxml("<Line><Start>5412345.678 654321.123</Start>"
                                                    "<End>5412645.678 654721.125</End></Line>\n"));
  // AB is about 500.0016 long and the last chainage is 49 · 10.0037 = 490.1813, so no row passes
  // the end, which would be refused along the alignment. Sides alternate, and the offsets grow to
  // 35.819.
  std::string book = "chainage,offset,side\n";
  for (int i = 0; i < 50; ++i) {
    book += std::to_string(i * 10.0037) + "," + std::to_string(i * 0.731) +
            (i % 2 == 0 ? ",left\n" : ",right\n");
  }
  const ProgramRun along = run({"--alignment=" + line, "--shortest"}, book);
  const ProgramRun base =
      run({"--base=5412345.678,654321.123,5412645.678,654721.125", "--shortest"}, book);
  // With northings in the millions and --shortest, a difference in the last bit of a coordinate
  // would show here as another digit, so both ways have to compute alike and not just nearly so.
  EXPECT_EQ(along.out, base.out);
  EXPECT_EQ(along.status, 0);
}

// The sketch of a book along an alignment: its arc drawn as an SVG arc, the alignment in the
// legend, the file well-formed; never written over the alignment file.
TEST_F(AlignmentBooks, TheSketchDrawsTheAlignment) {
  const std::string road = file("road.xml", kRoad);
  const std::string sketch = (dir_ / "road.svg").string();
  const ProgramRun drawn =
      run({"--alignment=" + road, "--sketch=" + sketch}, "chainage,offset,side\n50,10,left\n");
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  const std::string svg = read_file(sketch);
  // After its two radii an SVG arc command has the rotation of its axes, the large-arc flag and
  // the sweep flag. All are 0 here: a quarter circle is the short arc, and sweep 0 is
  // counter-clockwise as the page shows it.
  EXPECT_NE(svg.find(" 0 0 0 "), std::string::npos);  // an arc command, sweeping left
  EXPECT_NE(svg.find("road: 0.00 to 357.08"), std::string::npos);
  const std::string xmllint = find_tool("xmllint");
  // The check that the file is well-formed runs only where xmllint is installed; elsewhere the
  // test still passes on the texts found above.
  if (!xmllint.empty()) {
    EXPECT_TRUE(parses(xmllint, sketch));
  }

  const ProgramRun refused =
      run({"--alignment=" + road, "--sketch=" + road}, "chainage,offset,side\n50,10,left\n");
  EXPECT_EQ(refused.err, "offset-survey-batch: --sketch: will not write over '" + road +
                             "': it is the alignment file\n");
  EXPECT_EQ(refused.status, 2);
  // Read back and compared in full, as a refusal that had already opened the file for writing
  // would give the same message and leave it empty.
  EXPECT_EQ(read_file(road), kRoad);
}

}  // namespace
}  // namespace offset_survey::testing::alignment_cli_test
