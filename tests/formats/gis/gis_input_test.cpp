// A book read from a GIS file's layer, through the real binary: design points for a
// stake-out, their fields the columns and their geometry the x and y, and the layers and
// reference systems that are refused. Then alignments from a GIS file's lines: arcs kept
// exact, against the same road in LandXML, and the layers that give none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::gis_input_test {
namespace {

constexpr const char* kBase = "--base=5000000,500000,5000100,500000";
constexpr const char* kBook =
    "point,chainage,offset,side\n"
    "P1,10,5,left\n"
    "P2,20.5,3.25,right\n";

// The book's points as design points in a GeoPackage (EPSG:25832), with no x and y fields:
// the geometry alone says where they are.
std::string design_points(const TempFolder& folder) {
  // The tests name this file in the messages they expect, so the returned path must be spelled as
  // it is passed to the program.
  std::string design = folder / "design.gpkg";
  // The layer keeps chainage, offset and side as fields next to its geometry. That lets one file
  // serve both ways: inverse takes the positions from the geometry, forward takes the fields. The
  // run also writes a second layer, bases, so callers have to choose with --layer.
  const ProgramRun run = run_batch({kBase, "--output", design, "--crs", "EPSG:25832", "--columns",
                                    "point,chainage,offset,side", "--shortest"},
                                   kBook);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this function
  // returns a string. After a failure here the calling test goes on and fails again on the file.
  EXPECT_EQ(run.status, 0) << run.err;
  return design;
}

TEST(GisInput, DesignPointsOfAGeoPackageStakeOutToTheirChainagesAndOffsets) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  const std::string design = design_points(folder);
  // Standard input is empty, so the rows can only come from the layer. The --crs given is the one
  // the file was written in; another one is refused, as a later test shows.
  const ProgramRun run = run_batch({kBase, "--inverse", design, "--layer", "points", "--crs",
                                    "EPSG:25832", "--columns", "point,chainage,offset,side"},
                                   "");
  EXPECT_EQ(run.err, design +
                         ":1: warning: computed values replace the book's own columns 'chainage', "
                         "'offset' and 'side'\n");
  EXPECT_EQ(run.status, 0);
  // The round trip ends in kBook's own values at the default two decimals: 20.5 comes back as
  // 20.50, and the side is found again from the geometry.
  EXPECT_EQ(run.out,
            "point,chainage,offset,side\n"
            "P1,10.00,5.00,left\n"
            "P2,20.50,3.25,right\n");
  // Forward, the layer's fields are the book: the same digits as the CSV book gives.
  const ProgramRun forward = run_batch({kBase, design, "--layer", "points"}, "");
  // Both runs use the default output, so the texts can be compared whole, header and side
  // included.
  EXPECT_EQ(forward.out, run_batch({kBase}, kBook).out);
}

// The bases layer is a readable layer with the wrong geometry, so the fault belongs to its first
// feature and not to the file. It is reported as row 2, counting a header as row 1, with the
// geometry's type standing where x should be. A bad row gives status 1; a layer refused as a whole
// gives 2.
TEST(GisInput, ALayerThatIsNotOfPointsIsAReportedRow) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  const std::string design = design_points(folder);
  const ProgramRun run = run_batch({kBase, "--inverse", design, "--layer", "bases"}, "");
  EXPECT_EQ(run.err, design + ":2: x: not a number: 'LINESTRING'\n");
  EXPECT_EQ(run.status, 1);
}

TEST(GisInput, ALayerThatCannotBeTheBookIsOneMessageAndStatus2) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  const std::string design = design_points(folder);
  // The GeoJSON output holds longitude and latitude although --crs names a projected system, which
  // is what makes it unfit to be read back as a book.
  const std::string lon_lat = folder / "design.geojson";
  ASSERT_EQ(run_batch({kBase, "--output", lon_lat, "--crs", "EPSG:25832"}, kBook).status, 0);
  // CSV text under a GeoPackage's extension: the name sends it to GDAL, which then finds no vector
  // data in it.
  const std::string not_gis = folder / "notes.gpkg";
  write_file(not_gis, "point,x,y\n");
  const std::string broken = folder / "broken.shp";
  // The Shapefile has to be written first and its .prj overwritten afterwards. That way the
  // geometry stays readable and only the reference system, cut off inside a quoted name, fails.
  ASSERT_EQ(run_batch({kBase, "--output", broken, "--crs", "EPSG:25832"}, kBook).status, 0);
  write_file(folder / "broken.prj", "PROJCS[\"broken");
  // One refused command line: `what` labels the failure trace, `arguments` follow the base line
  // and --inverse, and `err` is the whole of standard error, so a second message would fail the
  // test too.
  struct Refusal {
    const char* what;
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::string p = "offset-survey-batch: '";
  const std::vector<Refusal> refusals = {
      {"several layers, none chosen",
       {design},
       p + design + "': it has 2 layers (bases, points): choose one with --layer\n"},
      {"a layer it does not have",
       {design, "--layer", "stakes"},
       p + design + "': --layer: no layer 'stakes' in it; its layers: bases, points\n"},
      {"a layer in longitude and latitude",
       {lon_lat},
       p + lon_lat +
           "': layer 'points' is in WGS 84, longitude and latitude; a field book's "
           "coordinates are projected: reproject the layer into the book's system first "
           "(ogr2ogr -t_srs)\n"},
      {"a layer in another system than --crs",
       {design, "--layer", "points", "--crs", "EPSG:25833"},
       p + design +
           "': layer 'points' is in ETRS89 / UTM zone 32N, but --crs is ETRS89 / UTM zone "
           "33N: reproject one into the other first\n"},
      {"a Shapefile whose .prj cannot be read",
       {broken},
       p + broken +
           "': layer 'broken': its coordinate reference system cannot be read: missing , or "
           "]\n"},
      {"a file GDAL cannot open",
       {not_gis},
       p + not_gis + "': GDAL cannot open it as a vector file\n"},
      {"a layer of standard input",
       {"-", "--layer", "points"},
       "offset-survey-batch: --layer: standard input carries CSV; give the GIS file as FILE\n"},
  };
  // The cases share the files made above and only read them, so their order does not matter.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    std::vector<std::string> arguments{kBase, "--inverse"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    const ProgramRun run = run_batch(arguments, "");
    // Not even a header line may be printed: the layer is judged before any output starts.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, refusal.err);
    EXPECT_EQ(run.status, 2);
  }
}

// North 100 m, a quarter circle left about (100, -100), a quarter circle right about
// (300, -100): chainages 0-100, 100-257.08, 257.08-414.16.
constexpr const char* kRoadXml =
    "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
    "<Alignments>\n<Alignment name=\"road\" staStart=\"0\">\n<CoordGeom>\n"
    "<Line><Start>0 0</Start><End>100 0</End></Line>\n"
    "<Curve rot=\"ccw\"><Start>100 0</Start><Center>100 -100</Center><End>200 -100</End></Curve>\n"
    "<Curve rot=\"cw\"><Start>200 -100</Start><Center>300 -100</Center><End>300 "
    "-200</End></Curve>\n"
    "</CoordGeom>\n</Alignment>\n</Alignments>\n</LandXML>\n";
// Chainages on each element and close to its ends. A quarter circle of radius 100 is 157.0796 m
// long, so the arcs meet at 257.0796 and the road ends at 414.1593. Thus 257.08 falls 0.4 mm into
// the second arc, and 414.159 is still 0.3 mm inside the road.
constexpr const char* kRoadBook =
    "chainage,offset,side\n0,3,left\n60,2,right\n130,10,left\n180,5,right\n257.08,7,left\n"
    "300,4,right\n414.159,0,left\n";
// Points beside each element, for the inverse runs. For example (20, -3) is at chainage 20, 3
// left. (140, -20) is 89.44 from the first arc's centre, so 10.56 to the left, at an angle of
// 26.57 degrees or 46.36 m along the arc: chainage 146.36.
constexpr const char* kStakes =
    "x,y\n20,-3\n99,4\n140,-20\n170,-50\n205,-95\n240,-130\n280,-170\n299,-199.9\n";

// A GIS file of `driver` made by ogr2ogr from CSV whose column WKT is each feature's
// geometry, in EPSG:25832.
std::string gis_file(const TempFolder& folder, const std::string& name, const char* driver,
                     const std::string& csv) {
  // The extension is added to the full name, so polyline.shp is made from polyline.shp.csv and
  // does not overwrite a polyline.csv of the test. It also names the layer in a GeoPackage:
  // twice.gpkg holds a layer called 'twice.gpkg', which a message expected below quotes.
  const std::string source = folder / (name + ".csv");
  write_file(source, csv);
  std::string made = folder / name;
  // The option -a_srs only labels the coordinates and moves nothing. WKT puts the easting first
  // while the books put the northing first, so a point (100, 0) of a book is written 0 100 in the
  // WKT.
  std::vector<std::string> arguments{
      "-f", driver, made, source, "-oo", "KEEP_GEOM_COLUMNS=NO", "-a_srs", "EPSG:25832"};
  // Declares the GeoPackage's layer open to any geometry type, so that a COMPOUNDCURVE can stand
  // beside a LINESTRING. A Shapefile holds a single type and is left to take it from the data.
  if (std::string(driver) == "GPKG") arguments.insert(arguments.end(), {"-nlt", "GEOMETRY"});
  const ProgramRun run = run_tool(find_tool("ogr2ogr"), arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return made;
}

// Inverse results agree with the reference's: chainage and offset within 2e-6, the side the
// same.
void expect_same_stations(const std::string& out, const std::string& reference) {
  // The columns are x, y, chainage, offset, side, hence the five cells and the indexes 2 to 4. Row
  // 0 is the header and is skipped. Each point must have a station on the road, since std::stod
  // throws on an empty cell. A failed ASSERT leaves only this function, not the test that called
  // it.
  const auto rows = csv_rows(out);
  const auto expected = csv_rows(reference);
  ASSERT_EQ(rows.size(), expected.size()) << out;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(out);
    ASSERT_EQ(rows[i].size(), 5U);
    EXPECT_NEAR(std::stod(rows[i][2]), std::stod(expected[i][2]), 2e-6);  // chainage
    EXPECT_NEAR(std::stod(rows[i][3]), std::stod(expected[i][3]), 2e-6);  // offset
    EXPECT_EQ(rows[i][4], expected[i][4]);                                // side
  }
}

// The bases layer of a GeoPackage of results holds the road with its arcs as CIRCULARSTRINGs;
// read back as the alignment, it is the road again. Its layer is found as the only one that
// may hold lines.
TEST(GisAlignment, TheRoadOfAGeoPackageOfResultsIsTheRoadOfItsLandXml) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  const std::string xml = folder / "road.xml";
  write_file(xml, kRoadXml);
  const std::string plan = folder / "plan.gpkg";
  ASSERT_EQ(
      run_batch({"--alignment", xml, "--output", plan, "--crs", "EPSG:25832"}, kRoadBook).status,
      0);
  // Six decimals make a difference of a micrometre visible, where the default two would hide an
  // arc that had been turned into short chords.
  const ProgramRun from_xml = run_batch({"--alignment", xml, "--decimals=6"}, kRoadBook);
  const ProgramRun from_gpkg = run_batch({"--alignment", plan, "--decimals=6"}, kRoadBook);
  EXPECT_EQ(from_gpkg.err, "");
  EXPECT_EQ(from_gpkg.status, 0);
  EXPECT_EQ(from_gpkg.out, from_xml.out);
  // With --shortest the last digits of a double show, and an arc rebuilt from three points may
  // differ there from one given by its centre. So these results are compared within a tolerance,
  // not as text.
  const ProgramRun back = run_batch({"--alignment", plan, "--inverse", "--shortest"}, kStakes);
  EXPECT_EQ(back.status, 0) << back.err;
  expect_same_stations(back.out,
                       run_batch({"--alignment", xml, "--inverse", "--shortest"}, kStakes).out);
}

// The same road counted from station 1020, with an equation ahead at 1100 (80 m along) to
// 2000: its GeoPackage's bases layer keeps both, so the road read back from it gives the
// digits the LandXML gives (its arcs, given by three points, agree to about 1e-14 m).
TEST(GisAlignment, TheStationsOfARoadAreKeptInItsGeoPackage) {
  REQUIRE_TOOL(ogrinfo, "ogrinfo", "gdal-bin");
  TempFolder folder;
  std::string road = kRoadXml;
  // The 13 characters replaced are exactly staStart="0"> with its closing bracket; a change to
  // that attribute in kRoadXml must be made here too.
  road.replace(road.find("staStart=\"0\">"), 13, "staStart=\"1020\">");
  // The search stops at the closing tag of the one alignment: </Alignments> does not match,
  // because an s stands where the bracket is sought. The equation thus lands inside the alignment,
  // after its geometry.
  road.insert(road.find("</Alignment>"), "<StaEquation staInternal=\"1100\" staAhead=\"2000\"/>\n");
  const std::string xml = folder / "road.xml";
  write_file(xml, road);
  // Stations on both sides of the equation: 1080 is 60 m along, 2000 is the equation itself at 80
  // m, 2050 is 130 m and 2334.159 is 414.159 m, just short of the end. The two ranges, 1020 to
  // 1100 and 2000 to 2334.16, do not overlap, so the region can stay empty.
  const std::string book =
      "station,offset,side,region\n1020,3,left,\n1080,2,right,\n2000,1,left,\n2050,10,left,\n"
      "2200,7,left,\n2334.159,0,right,\n";
  const std::string plan = folder / "plan.gpkg";
  ASSERT_EQ(run_batch({"--alignment", xml, "--output", plan, "--crs", "EPSG:25832"}, book).status,
            0);
  // Looks at the stored fields themselves, so a failure tells whether the writing or the reading
  // lost the stations. The equation is kept as INTERNAL:AHEAD.
  const ProgramRun fields = run_tool(find_tool("ogrinfo"), {"-al", "-q", plan, "bases"});
  EXPECT_NE(fields.out.find("start_station (Real) = 1020\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("equations (String) = 1100:2000\n"), std::string::npos) << fields.out;
  // Forward and inverse, each with the default and with six decimals. The first, empty list spells
  // out its type because the loop's element type is deduced from it.
  for (const std::vector<std::string>& how : {std::vector<std::string>{},
                                              {"--decimals=6"},
                                              {"--inverse"},
                                              {"--inverse", "--decimals=6"}}) {
    std::vector<std::string> from_xml{"--alignment", xml};
    std::vector<std::string> from_gpkg{"--alignment", plan};
    from_xml.insert(from_xml.end(), how.begin(), how.end());
    from_gpkg.insert(from_gpkg.end(), how.begin(), how.end());
    // Forward runs need the book of stations, inverse runs the points. The test for an empty list
    // must come first, as how[0] does not exist there.
    const std::string input = how.empty() || how[0] != "--inverse" ? book : kStakes;
    const ProgramRun expected = run_batch(from_xml, input);
    ASSERT_EQ(expected.status, 0) << expected.err;
    const ProgramRun run = run_batch(from_gpkg, input);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected.out);
  }
}

// Made by GDAL's own tools: a COMPOUNDCURVE whose first arc is given by a point a third of
// the way along it, chosen by its name beside another line; and a Shapefile's polyline,
// which is the CSV polyline of its vertices.
TEST(GisAlignment, CurvesAndPolylinesMadeByOgr2ogr) {
  REQUIRE_TOOL(ogr2ogr, "ogr2ogr", "gdal-bin");
  TempFolder folder;
  const std::string xml = folder / "road.xml";
  write_file(xml, kRoadXml);
  // The arc points in numbers: the first centre is easting -100, northing 100, and 30 of its 90
  // degrees give -100 + 100 cos 30 = -13.397 and 100 + 100 sin 30 = 150. The second arc has its
  // midpoint, at 45 degrees about (-100, 300). Any point between the ends must lead to the same
  // circle.
  const std::string lines = gis_file(
      folder, "lines.gpkg", "GPKG",
      "name,WKT\n"
      "lane,\"LINESTRING (0 0,50 0)\"\n"
      "road,\"COMPOUNDCURVE ((0 0,0 100),CIRCULARSTRING (0 100,-13.397459621556123 150,-100 "
      "200),CIRCULARSTRING (-100 200,-170.71067811865476 229.28932188134524,-200 300))\"\n");
  // The layer holds two lines, so the name decides; taking the first would give lane, which is
  // only 50 m long.
  const ProgramRun from_gpkg =
      run_batch({"--alignment", lines, "--alignment-name", "road", "--decimals=6"}, kRoadBook);
  EXPECT_EQ(from_gpkg.err, "");
  EXPECT_EQ(from_gpkg.out, run_batch({"--alignment", xml, "--decimals=6"}, kRoadBook).out);

  const std::string polyline = folder / "polyline.csv";
  // The same vertices as the WKT below with the axes exchanged. The legs are 100, 141.42 and
  // 141.42 m, so the book's last chainage, 382.84, lies 3 mm before the end.
  write_file(polyline, "x,y\n0,0\n100,0\n200,-100\n300,-200\n");
  const std::string shp = gis_file(folder, "polyline.shp", "ESRI Shapefile",
                                   "id,WKT\n1,\"LINESTRING (0 0,0 100,-100 200,-200 300)\"\n");
  const std::string book = "chainage,offset,side\n0,3,left\n130,10,left\n382.84,1,right\n";
  const ProgramRun from_shp =
      run_batch({"--alignment", shp, "--crs", "EPSG:25832", "--decimals=6"}, book);
  EXPECT_EQ(from_shp.err, "");
  EXPECT_EQ(from_shp.status, 0);
  EXPECT_EQ(from_shp.out, run_batch({"--alignment", polyline, "--decimals=6"}, book).out);
}

TEST(GisAlignment, ALayerThatGivesNoAlignmentIsOneMessageAndStatus2) {
  REQUIRE_TOOL(ogr2ogr, "ogr2ogr", "gdal-bin");
  TempFolder folder;
  const std::string design = design_points(folder);
  const std::string plan = folder / "plan.gpkg";
  // The option --perpendiculars adds a third layer that can hold lines. With bases and points
  // alone the layer would be found without being named, and there would be nothing to refuse.
  ASSERT_EQ(
      run_batch({kBase, "--output", plan, "--crs", "EPSG:25832", "--perpendiculars"}, kBook).status,
      0);
  const std::string lon_lat = folder / "design.geojson";
  ASSERT_EQ(run_batch({kBase, "--output", lon_lat, "--crs", "EPSG:25832"}, kBook).status, 0);
  const auto wkt = [&](const char* name, const std::string& rows) {
    return gis_file(folder, name, "GPKG", "name,WKT\n" + rows);
  };
  const std::string multi =
      wkt("multi.gpkg", "road,\"MULTILINESTRING ((0 0,0 10),(0 20,0 30))\"\n");
  // This file also serves the case of a differing --crs. There the reference system is the only
  // message, so it is checked before the names.
  const std::string twice =
      wkt("twice.gpkg", "road,\"LINESTRING (0 0,0 10)\"\nroad,\"LINESTRING (0 20,0 30)\"\n");
  // The three points lie on one straight line, with the middle one beyond the end, so no circle
  // passes through them.
  const std::string flat = wkt("flat.gpkg", "road,\"CIRCULARSTRING (0 0,0 20,0 10)\"\n");
  // A 10 m line with the given station fields. The equations are quoted in the CSV to keep them
  // one cell.
  const auto stations = [&](const char* name, const std::string& start,
                            const std::string& equations) {
    return gis_file(folder, name, "GPKG",
                    "name,start_station,equations,WKT\nroad," + start + ",\"" + equations +
                        "\",\"LINESTRING (0 0,0 10)\"\n");
  };
  const std::string no_start = stations("no_start.gpkg", "1km", "");
  // The first equation is valid, 5 being within 0 to 10, so the message has to single out the
  // second part, 7.
  const std::string one_number = stations("one_number.gpkg", "0", "5:100; 7");
  // Counted from 100, the line ends at 110: the equation at 105 is accepted and the one at 120 is
  // refused.
  const std::string outside = stations("outside.gpkg", "100", "105:200; 120:300");
  const std::string not_gis = folder / "notes.gpkg";
  write_file(not_gis, "x,y\n");
  // Here `arguments` is the whole command line after the program's name, since some cases leave
  // out --alignment or read it from standard input.
  struct Refusal {
    const char* what;
    std::vector<std::string> arguments;
    std::string err;
  };
  // Faults in the alignment file begin with the file's name, and with the feature's line where one
  // is to blame; misuse of an option begins with the program's name.
  const std::vector<Refusal> refusals = {
      {"a layer of points",
       {"--alignment", design, "--alignment-layer", "points"},
       design + ":2: a POINT, not a line\n"},
      {"several layers of lines",
       {"--alignment", plan},
       plan + ": it has 3 layers (bases, points, perpendiculars): choose one with "
              "--alignment-layer\n"},
      {"a layer it does not have",
       {"--alignment", plan, "--alignment-layer", "road"},
       plan + ": --alignment-layer: no layer 'road' in it; its layers: bases, points, "
              "perpendiculars\n"},
      {"a layer in longitude and latitude",
       {"--alignment", lon_lat},
       lon_lat +
           ": layer 'points' is in WGS 84, longitude and latitude; a field book's coordinates "
           "are projected: reproject the layer into the book's system first (ogr2ogr -t_srs)\n"},
      {"a layer in another system than --crs",
       {"--alignment", twice, "--crs", "EPSG:25833"},
       twice +
           ": layer 'twice.gpkg' is in ETRS89 / UTM zone 32N, but --crs is ETRS89 / UTM zone 33N: "
           "reproject one into the other first\n"},
      {"a line of two parts",
       {"--alignment", multi},
       multi + ":2: a MULTILINESTRING of 2 parts: an alignment is one line, give each part a "
               "feature of its own\n"},
      {"two lines of one name",
       {"--alignment", twice},
       twice + ":3: a second line named 'road', after line 2: each line needs a name of its own "
               "for --alignment-name to choose it by\n"},
      {"an arc on no circle",
       {"--alignment", flat},
       flat + ":2: an arc whose three points are on no circle\n"},
      {"a start station that is no number",
       {"--alignment", no_start},
       no_start + ":2: start_station: not a number: '1km'\n"},
      {"an equation of one number",
       {"--alignment", one_number},
       one_number +
           ":2: equations: '7' is not INTERNAL:AHEAD, two numbers (\"1050:2000; 1230:1300\")\n"},
      {"an equation beyond the line's end",
       {"--alignment", outside},
       outside + ":2: equations: 120 is not inside the alignment (100 to 110.000000)\n"},
      {"a file GDAL cannot open",
       {"--alignment", not_gis},
       not_gis + ": GDAL cannot open it as a vector file\n"},
      {"a layer of standard input",
       {"--alignment", "-", "--alignment-layer", "road", design},
       "offset-survey-batch: --alignment-layer: a GIS file is not read from standard input; "
       "give its name\n"},
      {"a layer without an alignment",
       {"--alignment-layer", "road"},
       "offset-survey-batch: --alignment-layer: give the alignment file with --alignment\n"},
  };
  // Each run gets a usable book on standard input, so the alignment or its options are the reason
  // for the refusal. Even a fault in a single feature gives status 2 here, unlike a bad row of a
  // book, because without an alignment no row can be computed.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    const ProgramRun run = run_batch(refusal.arguments, kRoadBook);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, refusal.err);
    EXPECT_EQ(run.status, 2);
  }
}

}  // namespace
}  // namespace offset_survey::testing::gis_input_test
