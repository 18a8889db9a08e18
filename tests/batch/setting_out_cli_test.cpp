// The setting-out list made from an alignment alone (--every, --key-points), through the real
// binary: its stations, joints and ends with their kinds, the offsets, the ids, station
// equations, merging within a millimetre, heights, a GIS file, and each refusal. The points'
// digits against 30 digits are setting_out_reference.py's; here the example road's joints
// are the file's own points, and its offsets lie along the arc's radii from its centre
// (1250.4165, 2174.9917): 5.5 / 250 of (248.751, -24.9583) at the SC, worked by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "cli/program_run.h"
#include "formats/gis/gis_tools.h"
#include "support/temp_files.h"

namespace offset_survey::testing::setting_out_cli_test {
namespace {

// Runs the batch program on an alignment with --every or --key-points and compares the list it
// makes. Whole outputs are tabled for expect_books, each entry giving a name, the arguments, the
// standard input, the expected standard output and error, and the exit status. Where a table would
// be too long or the results go elsewhere, the tests call run_batch and look into the rows, the
// sketch or the GIS file. The inputs are the example roads or small alignments written into a
// temporary folder.
const std::string kRoad = std::string(OFFSET_SURVEY_SOURCE_DIR) + "/examples/road.xml";
const std::string kProfileRoad =
    std::string(OFFSET_SURVEY_SOURCE_DIR) + "/examples/road-profile.xml";

// Wraps geometry in a minimal LandXML file. The elements go inside CoordGeom, and what is passed
// as after goes behind it but still inside the Alignment, where the station equations belong. The
// start station is fixed at 1000, so every list from such a file begins there. A point is written
// northing first, so "300 0" comes out as x 300, y 0.
std::string landxml(const std::string& elements, const std::string& after = "") {
  return "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">"
         "\n<Alignments>\n<Alignment name=\"road\" staStart=\"1000\">\n<CoordGeom>\n" +
         elements + "</CoordGeom>\n" + after + "</Alignment>\n</Alignments>\n</LandXML>\n";
}

// At the start the road runs along growing y, so left is towards growing x: the offset -5.5 at
// (1000, 2000) gives x 1005.5. Without --signed-offset the offset column holds the size and the
// side column the direction, and a zero offset is put on the right. The id is always the station
// and the signed offset to three decimals, whatever --decimals and --station-format do to the
// chainage: 1000.000/-5.500 stands beside 1+000.0.
TEST(SettingOut, TheExampleRoadsKeyPointsAtTheKerbs) {
  expect_books({{"the ends and the joints, each at the offsets in their order",
                 {"--alignment", kRoad, "--key-points", "--offsets=-5.5,0,5.5", "--decimals=3"},
                 "",
                 "point,chainage,offset,side,x,y,kind\n"
                 "1000.000/-5.500,1000.000,5.500,left,1005.500,2000.000,start\n"
                 "1000.000/0.000,1000.000,0.000,right,1000.000,2000.000,start\n"
                 "1000.000/5.500,1000.000,5.500,right,994.500,2000.000,start\n"
                 "1150.000/-5.500,1150.000,5.500,left,1005.500,2150.000,TS\n"
                 "1150.000/0.000,1150.000,0.000,right,1000.000,2150.000,TS\n"
                 "1150.000/5.500,1150.000,5.500,right,994.500,2150.000,TS\n"
                 "1200.000/-5.500,1200.000,5.500,left,1007.138,2199.401,SC\n"
                 "1200.000/0.000,1200.000,0.000,right,1001.665,2199.950,SC\n"
                 "1200.000/5.500,1200.000,5.500,right,996.193,2200.499,SC\n"
                 "1300.000/-5.500,1300.000,5.500,left,1035.848,2292.211,CS\n"
                 "1300.000/0.000,1300.000,0.000,right,1031.021,2294.848,CS\n"
                 "1300.000/5.500,1300.000,5.500,right,1026.194,2297.485,CS\n"
                 "1350.000/-5.500,1350.000,5.500,left,1062.390,2333.908,ST\n"
                 "1350.000/0.000,1350.000,0.000,right,1057.850,2337.014,ST\n"
                 "1350.000/5.500,1350.000,5.500,right,1053.311,2340.120,ST\n"
                 "1500.000/-5.500,1500.000,5.500,left,1147.086,2457.709,end\n"
                 "1500.000/0.000,1500.000,0.000,right,1142.547,2460.814,end\n"
                 "1500.000/5.500,1500.000,5.500,right,1138.007,2463.920,end\n",
                 "",
                 0},
                {"signed offsets, stations with a plus, chosen columns; the id keeps its form",
                 {"--alignment", kRoad, "--key-points", "--offsets=-5.5", "--signed-offset",
                  "--station-format=plus", "--decimals=1", "--columns=point,chainage,offset,kind"},
                 "",
                 "point,chainage,offset,kind\n1000.000/-5.500,1+000.0,-5.5,start\n"
                 "1150.000/-5.500,1+150.0,-5.5,TS\n1200.000/-5.500,1+200.0,-5.5,SC\n"
                 "1300.000/-5.500,1+300.0,-5.5,CS\n1350.000/-5.500,1+350.0,-5.5,ST\n"
                 "1500.000/-5.500,1+500.0,-5.5,end\n",
                 "",
                 0}});
}

// The joints from the geometry: the arc's length from its points is 100.000083, so the CS
// and everything after it lie 0.083 mm on; the interval's 1300 and 1500 merge into them.
TEST(SettingOut, TheExampleRoadEvery20) {
  // There are 28 stations. From 1000 to 1500 lie 26 multiples of 20, and the joints at 1150 and
  // 1350 add two more. Four of the multiples fall on the start, the SC, the CS and the end, and
  // take the kind and the exact chainage of that point, so 1300 is listed as 1300.000083 and has
  // no second row of kind station.
  expect_books({{"the stations in order, each once, the joints and ends by their kinds",
                 {"--alignment", kRoad, "--every", "20", "--columns=chainage,kind", "--decimals=6"},
                 "",
                 "chainage,kind\n1000.000000,start\n1020.000000,station\n1040.000000,station\n"
                 "1060.000000,station\n1080.000000,station\n1100.000000,station\n"
                 "1120.000000,station\n1140.000000,station\n1150.000000,TS\n"
                 "1160.000000,station\n1180.000000,station\n1200.000000,SC\n"
                 "1220.000000,station\n1240.000000,station\n1260.000000,station\n"
                 "1280.000000,station\n1300.000083,CS\n1320.000000,station\n"
                 "1340.000000,station\n1350.000083,ST\n1360.000000,station\n"
                 "1380.000000,station\n1400.000000,station\n1420.000000,station\n"
                 "1440.000000,station\n1460.000000,station\n1480.000000,station\n"
                 "1500.000064,end\n",
                 "",
                 0}});
  // The first rows at the kerbs, in the default decimals, with the ; delimiter.
  const ProgramRun kerbs = run_batch({"--alignment", kRoad, "--every=20", "--offsets=-5.5,0,5.5",
                                      "--delimiter=;", "--columns=point,offset,side,x,y,kind"});
  EXPECT_EQ(kerbs.status, 0);
  // By default the offsets and coordinates have two decimals, while the id keeps its three.
  const std::string first =
      "point;offset;side;x;y;kind\n1000.000/-5.500;5.50;left;1005.50;2000.00;start\n"
      "1000.000/0.000;0.00;right;1000.00;2000.00;start\n"
      "1000.000/5.500;5.50;right;994.50;2000.00;start\n"
      "1020.000/-5.500;5.50;left;1005.50;2020.00;station\n"
      "1020.000/0.000;0.00;right;1000.00;2020.00;station\n"
      "1020.000/5.500;5.50;right;994.50;2020.00;station\n";
  EXPECT_EQ(kerbs.out.substr(0, first.size()), first);
  // One header and three offsets at each of the 28 stations make 85 rows. With the start of the
  // text compared above, this catches rows lost or doubled further down.
  EXPECT_EQ(csv_rows(kerbs.out).size(), 1 + 28 * 3U);
}

// The equations work out as follows. Internal 1100 becomes 1150, so station 1160 lies 10 m further
// on, at x 110. Internal 1200 is 1250 by the second region and 1180 by the third, so station 1200
// is met at x 150 and again at x 220, and the end at internal 1300 is 1280. The interval picks
// multiples of 40 in the stations of each region, not distances from the start, and the equation
// points get no rows of their own.
TEST(SettingOut, JointsOfPolylinesAndArcsEquationsAndMerging) {
  TempFolder folder;
  // 300 m north from 1000: at 1100 the stations jump ahead to 1150; at 1250 back to 1180, so
  // that 1200 and 1240 are in regions 2 and 3 both.
  const std::string equations =
      written(folder, "equations.xml",
              landxml("<Line><Start>0 0</Start><End>300 0</End></Line>\n",
                      "<StaEquation staInternal=\"1100\" staAhead=\"1150\"/>\n"
                      "<StaEquation staInternal=\"1200\" staBack=\"1250\" "
                      "staAhead=\"1180\"/>\n"));
  // A line, a quarter circle left, another left of half the radius, one right, a line.
  const std::string arcs =
      written(folder, "arcs.xml",
              landxml("<Line><Start>0 0</Start><End>100 0</End></Line>\n"
                      "<Curve rot=\"ccw\"><Start>100 0</Start><Center>100 -100</Center>"
                      "<End>200 -100</End></Curve>\n"
                      "<Curve rot=\"ccw\"><Start>200 -100</Start><Center>150 -100</Center>"
                      "<End>150 -150</End></Curve>\n"
                      "<Curve rot=\"cw\"><Start>150 -150</Start><Center>150 -200</Center>"
                      "<End>100 -200</End></Curve>\n"
                      "<Line><Start>100 -200</Start><End>100 -300</End></Line>\n"));
  // Vertices 0.9 mm past 100, 1.1 mm before 200 and 2 mm past 300 along the polyline.
  const std::string polyline =
      written(folder, "centre.csv", "x,y\n0,0\n100.0009,0\n100.0009,100.0002\n0,100.0002\n");
  // The curves add up by arc length: a quarter of radius 100 is 157.080, which takes 1100 to
  // 1257.080, and each quarter of radius 50 adds 78.540, giving 1335.619 and 1414.159. Arcs that
  // turn the same way meet in a PCC, arcs that turn opposite ways in a PRC. On the polyline the
  // vertex at 100.0009 is 0.9 mm from 100 and takes its place, while those at 200.0011 and
  // 300.0020 are over a millimetre off, so 200 and 300 keep their own rows.
  expect_books(
      {{"the multiples of each region; a station in two regions keeps its id unique",
        {"--alignment", equations, "--every=40", "--decimals=1"},
        "",
        "point,chainage,offset,side,region,x,y,kind\n"
        "1000.000/0.000,1000.0,0.0,right,1,0.0,0.0,start\n"
        "1040.000/0.000,1040.0,0.0,right,1,40.0,0.0,station\n"
        "1080.000/0.000,1080.0,0.0,right,1,80.0,0.0,station\n"
        "1160.000/0.000,1160.0,0.0,right,2,110.0,0.0,station\n"
        "1200.000/0.000,1200.0,0.0,right,2,150.0,0.0,station\n"
        "1240.000/0.000,1240.0,0.0,right,2,190.0,0.0,station\n"
        "1200.000/0.000#2,1200.0,0.0,right,3,220.0,0.0,station\n"
        "1240.000/0.000#2,1240.0,0.0,right,3,260.0,0.0,station\n"
        "1280.000/0.000,1280.0,0.0,right,3,300.0,0.0,end\n",
        "",
        0},
       {"compound and reverse curves",
        {"--alignment", arcs, "--key-points", "--decimals=3"},
        "",
        "point,chainage,offset,side,x,y,kind\n"
        "1000.000/0.000,1000.000,0.000,right,0.000,0.000,start\n"
        "1100.000/0.000,1100.000,0.000,right,100.000,0.000,PC\n"
        "1257.080/0.000,1257.080,0.000,right,200.000,-100.000,PCC\n"
        "1335.619/0.000,1335.619,0.000,right,150.000,-150.000,PRC\n"
        "1414.159/0.000,1414.159,0.000,right,100.000,-200.000,PT\n"
        "1514.159/0.000,1514.159,0.000,right,100.000,-300.000,end\n",
        "",
        0},
       {"a polyline's vertices; within 1 mm of one the interval's station is the vertex",
        {"--alignment", polyline, "--every=100", "--columns=point,chainage,kind", "--decimals=4"},
        "",
        "point,chainage,kind\n0.000/0.000,0.0000,start\n100.001/0.000,100.0009,PI\n"
        "200.000/0.000,200.0000,station\n200.001/0.000,200.0011,PI\n"
        "300.000/0.000,300.0000,station\n300.002/0.000,300.0020,end\n",
        "",
        0}});
}

// Stations and offsets closer than the id's millimetre, shown with no decimals.
TEST(SettingOut, IdsStayUniqueWhereStationsAndOffsetsAreCloserThanAMillimetre) {
  // The line is only 0.02 m long, with one vertex halfway. To the millimetre it has just 21
  // different stations, 0.000 to 0.020, so an interval of 0.0004 must bring many ids into
  // conflict.
  TempFolder folder;
  const std::string tiny = written(folder, "tiny.csv", "x,y\n0,0\n0.01,0\n0.01,0.01\n");
  // All four offsets read 0.000 in an id, so each station makes at least four equal ids before
  // they are told apart.
  const ProgramRun run = run_batch({"--alignment", tiny, "--every=0.0004", "--decimals=0",
                                    "--offsets=0,0.0001,-0,0", "--columns=point,chainage,side"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto rows = csv_rows(run.out);
  // Also guards the fixed row numbers used below.
  ASSERT_GT(rows.size(), 100U);
  std::set<std::string> ids;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // The second member of what insert returns is false when the id was there already.
    EXPECT_TRUE(ids.insert(rows[i][0]).second) << rows[i][0];
    EXPECT_EQ(rows[i][2], "right") << "an offset of 0, -0 or 0.0001 is on the right";
  }
  // With four offsets to a station, rows 1 to 4 belong to the start, 5 to 8 to the next station,
  // and row 9 opens the third. Repeated ids are numbered from #2, the first one staying bare.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"0.000/0.000", "0", "right"}));
  EXPECT_EQ(rows[2][0], "0.000/0.000#2") << "0.0001 is 0 to the millimetre";
  EXPECT_EQ(rows[3][0], "0.000/0.000#3") << "-0 is 0";
  EXPECT_EQ(rows[4][0], "0.000/0.000#4");
  // 0.0004 and 0.0008 are the start's, within its millimetre; 0.0012 and 0.0016 are apart.
  EXPECT_EQ(rows[5][0], "0.001/0.000");
  // The station 0.0016 rounds up to 0.002, and 0.0012 above rounds down to 0.001.
  EXPECT_EQ(rows[9][0], "0.002/0.000");
}

// A reason to refuse each, on one line, status 2, nothing on standard output.
TEST(SettingOut, OptionsThatMakeNoSenseAreRefused) {
  const std::string p = "offset-survey-batch: ";
  // Takes the options by value, since it puts the example road in front of them.
  const auto road = [](std::vector<std::string> more) {
    more.insert(more.begin(), {"--alignment", kRoad});
    return more;
  };
  // Two refusals depend on more than the form of the value. A missing alignment is told even when
  // a base line is given, as the list needs a file. The limit of 1000000 stations is met by the
  // length of the road: 500 m at 0.0001 m would be about five million. A number too large for a
  // double, 1e400, gets a message apart from text that is no number.
  expect_books({
      {"both", road({"--every=20", "--key-points"}), "", "",
       p + "--key-points: not with --every; the one lists the stations at an interval too, the "
           "other only the joints and ends\n",
       2},
      {"no alignment",
       {"--every=20"},
       "",
       "",
       p + "--every: give the alignment file with --alignment\n",
       2},
      {"no alignment either",
       {"--key-points", "--base=0,0,1,1"},
       "",
       "",
       p + "--key-points: give the alignment file with --alignment\n",
       2},
      {"inverse", road({"--key-points", "--inverse"}), "", "",
       p + "--key-points: not with --inverse; the list is computed forward\n", 2},
      {"a book", road({"--every=20", "-"}), "chainage,offset,side\n1000,0,left\n", "",
       p + "--every: the list is made from the alignment alone; give no field book\n", 2},
      {"offsets alone", road({"--offsets=1"}), "", "",
       p + "--offsets: give --every or --key-points; a book's rows give their own offsets\n", 2},
      {"0", road({"--every=0"}), "", "",
       p + "--every: give a distance greater than 0 and finite, for example 20: '0'\n", 2},
      {"negative", road({"--every=-20"}), "", "",
       p + "--every: give a distance greater than 0 and finite, for example 20: '-20'\n", 2},
      {"not a number", road({"--every=20m"}), "", "", p + "--every: not a number: '20m'\n", 2},
      {"beyond the doubles", road({"--every=1e400"}), "", "",
       p + "--every: beyond the double range: '1e400'\n", 2},
      {"too many stations", road({"--every=0.0001"}), "", "",
       p + "--every: more than 1000000 stations along the alignment; give a longer interval\n", 2},
      {"an empty offset", road({"--key-points", "--offsets=1,,2"}), "", "",
       p + "--offsets: an empty offset: '1,,2'\n", 2},
      {"a trailing comma", road({"--key-points", "--offsets=1,"}), "", "",
       p + "--offsets: an empty offset: '1,'\n", 2},
      {"a word", road({"--key-points", "--offsets=-5.5,kerb"}), "", "",
       p + "--offsets: not a number: 'kerb'\n", 2},
  });
  expect_books({{"a row that cannot be computed is the list's, by its line",
                 road({"--key-points", "--offsets=1e308", "--scale-factor=10"}), "",
                 "point,chainage,offset,side,x,y,kind\n",
                 "<setting-out list>:2: x, y: floating-point overflow\n", 1}});
}

// The heights are the profile's with the crossfall, as a book of the same points gets them:
// the list at --shortest, its stations and offsets read back exactly, run as a book.
TEST(SettingOut, HeightsAreThoseOfABookOfTheSamePoints) {
  // Both runs share these options, so the heights can differ only through the points. --shortest
  // matters: rounded decimals would read back as slightly other stations and offsets, and the rows
  // would no longer match exactly.
  const std::vector<std::string> options{"--alignment", kProfileRoad, "--crossfall=-2.5",
                                         "--shortest"};
  std::vector<std::string> list_options = options;
  list_options.insert(list_options.end(), {"--every=25", "--offsets=-5.5,3"});
  const ProgramRun list = run_batch(list_options);
  ASSERT_EQ(list.status, 0) << list.err;
  const auto rows = csv_rows(list.out);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"point", "chainage", "offset", "side", "x", "y",
                                               "height", "kind"}));
  std::string book = "point,chainage,offset,side\n";
  // The first four columns of the list are just what a book needs, so the rows are copied as they
  // stand, leaving out the computed x, y and height and the kind.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    book += rows[i][0] + "," + rows[i][1] + "," + rows[i][2] + "," + rows[i][3] + "\n";
  }
  const ProgramRun forward = run_batch(options, book);
  const auto computed = csv_rows(forward.out);
  ASSERT_EQ(computed.size(), rows.size());
  for (std::size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i][0]);
    // The kind is the last column and exists only in the list, so it is dropped before comparing.
    EXPECT_EQ(computed[i], std::vector<std::string>(rows[i].begin(), rows[i].end() - 1));
  }
  // Row 1 is the first station at the first offset. The crossfall is a percentage of the distance
  // from the line: 2.5% of 5.5 is 0.1375, and its minus sign means a fall away from the centre.
  EXPECT_EQ(rows[1][6], "51.8625") << "at 1000, 5.5 left at -2.5%: 52 less 0.1375";
  EXPECT_EQ(list.err, forward.err) << "the end, 0.064 mm beyond the profile, has no height";
}

TEST(SettingOut, ASketchDrawsTheAlignmentAndTheListsPoints) {
  TempFolder folder;
  const std::string sketch = folder / "stakes.svg";
  const ProgramRun run =
      run_batch({"--alignment", kRoad, "--every=50", "--offsets=-5.5,5.5", "--sketch", sketch});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(sketch);
  // The title carries the name of the alignment and its first and last station, which shows that
  // the road itself was drawn and not just the points.
  EXPECT_NE(svg.find("Mill Road: 1000.00 to 1500.00"), std::string::npos) << svg;
  // The angle brackets tie the match to the whole text of an element, so a longer id containing
  // this one does not pass. The second id is at a joint, the first at a plain station.
  EXPECT_NE(svg.find(">1050.000/-5.500<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">1150.000/5.500<"), std::string::npos) << svg;
}

TEST(SettingOut, AGisFileHasTheListsPointsAndFields) {
  if (!OFFSET_SURVEY_HAVE_GIS) GTEST_SKIP() << "built without the GDAL module";
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string file = folder / "stakes.gpkg";
  const std::vector<std::string> list{"--alignment", kRoad, "--every=50", "--offsets=-5.5,5.5",
                                      "--decimals=3"};
  // The same options run twice, once into the file and once as CSV, so the CSV serves as the
  // expected content.
  std::vector<std::string> to_file = list;
  to_file.insert(to_file.end(), {"--output", file});
  const ProgramRun run = run_batch(to_file);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The rows begin with a header, as those of csv_rows do, so row r is the same point in both.
  const auto points = layer_rows(file, "points", true);
  const auto csv = csv_rows(run_batch(list).out);
  ASSERT_EQ(points.size(), csv.size());
  EXPECT_EQ(points[0], (std::vector<std::string>{"X", "Y", "point", "chainage", "offset", "side",
                                                 "x", "y", "kind"}));
  for (std::size_t r = 1; r < csv.size(); ++r) {
    // The layer's rows have the geometry's X and Y in front, which shifts each field by two. The
    // size is checked first, because the loop indexes with f + 2.
    ASSERT_EQ(points[r].size(), csv[r].size() + 2);
    for (std::size_t f = 0; f < csv[r].size(); ++f) expect_same_field(csv[r][f], points[r][f + 2]);
    // The geometry in full digits: its northing is x.
    EXPECT_NEAR(std::stod(points[r][1]), std::stod(csv[r][4]), 0.0005);
  }
  // With two offsets to a station, rows 1 to 6 are 1000, 1050 and 1100, so row 7 is the left point
  // at 1150, where the spiral begins. Field 8 is the kind: six fields after the id, plus the two
  // of the geometry.
  EXPECT_EQ(points[7][8], "TS");
}

}  // namespace
}  // namespace offset_survey::testing::setting_out_cli_test
