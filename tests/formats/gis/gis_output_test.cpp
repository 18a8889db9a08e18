// The results as GIS and CAD files, through the real binary, read back with GDAL's own
// tools (gdal-bin): where the points lie, in which reference system, with which fields;
// the files of a set replaced whole or not at all; the refusals; and that a CSV run never
// loads GDAL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "formats/gis/gis_tools.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::gis_output_test {
namespace {

// A base line pointing north in ETRS89 / UTM 32N, and a book of a point on each side.
constexpr const char* kBase = "--base=5000000,500000,5000100,500000";
// Northing comes first in the base, so P1 lies at northing 5000000 + 10 and easting 500000 - 5,
// and P2 at 5000020.5 and 500000 + 3.25. The comma in P1's note needs the quotes, and P2's note is
// empty.
constexpr const char* kBook =
    "point,chainage,offset,side,note\n"
    "P1,10,5,left,\"fence, west\"\n"
    "P2,20.5,3.25,right,\n";

// Every row of the CSV run in the layer, every field with the CSV's value.
void expect_fields_of_csv(const std::vector<std::string>& arguments, const std::string& book,
                          const std::vector<std::vector<std::string>>& layer, std::size_t skip) {
  // The same book is run without --output, which gives the CSV to compare with. `skip` is the
  // number of columns the layer has before the book's own: 2 when it was read with X and Y in
  // front.
  const ProgramRun csv = run_batch(arguments, book);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto rows = csv_rows(csv.out);
  // The header is row 0 on both sides, so the field names are compared too. A failed ASSERT leaves
  // this helper only; the calling test goes on.
  ASSERT_EQ(layer.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(layer[r].size(), rows[r].size() + skip) << "row " << r;
    for (std::size_t f = 0; f < rows[r].size(); ++f) {
      SCOPED_TRACE("row " + std::to_string(r) + ", field " + std::to_string(f));
      expect_same_field(rows[r][f], layer[r][f + skip]);
    }
  }
}

TEST(GisOutput, GeoPackageHasThePointsWithTheirFieldsEastingFirstAndTheCrs) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string plan = folder / "plan.gpkg";
  const ProgramRun run = run_batch(
      {kBase, "--output", plan, "--crs", "EPSG:25832", "--perpendiculars", "--decimals", "3"},
      kBook);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  const auto points = layer_rows(plan, "points", true);
  ASSERT_EQ(points.size(), 3U);
  // P1 is left of a line pointing north: west of it, the smaller first coordinate.
  EXPECT_EQ(points[1][0], "499995");
  // The northing is the second coordinate here, although the base and the book's computation take
  // it first.
  EXPECT_EQ(points[1][1], "5000010");
  EXPECT_EQ(points[2][0], "500003.25");
  expect_fields_of_csv({kBase, "--decimals", "3"}, kBook, points, 2);

  const std::string info = ogrinfo({"-so", plan, "points"});
  EXPECT_NE(info.find("ID[\"EPSG\",25832]"), std::string::npos) << info;
  const auto bases = layer_rows(plan, "bases", true);
  // The header and the one base line.
  EXPECT_EQ(bases.size(), 2U);
  const auto feet = ogrinfo({"-q", plan, "perpendiculars"});
  // Each perpendicular runs from the foot on the base to the point. The match is on ogrinfo's
  // text, digits included, which is why P2's line below has 500000.0 beside 500003.25.
  EXPECT_NE(feet.find("LINESTRING (500000 5000010,499995 5000010)"), std::string::npos) << feet;
  EXPECT_NE(feet.find("LINESTRING (500000.0 5000020.5,500003.25 5000020.5)"), std::string::npos)
      << feet;
}

// The lon and lat of an easting and northing in EPSG:25832, as gdaltransform gives them.
std::pair<double, double> lon_lat(double easting, double northing) {
  // gdaltransform reads one pair per line from its standard input. std::to_string gives six
  // decimals, a micrometre here. If the tool prints nothing, both results stay 0, far from the 9°
  // and 45° of these points, and the caller's comparison fails.
  RunOptions options;
  options.binary = find_tool("gdaltransform");
  options.arguments = {"-s_srs", "EPSG:25832", "-t_srs", "EPSG:4326", "-output_xy"};
  options.input_pieces = {std::to_string(easting) + " " + std::to_string(northing) + "\n"};
  const ProgramRun run = run_program(options);
  std::istringstream words(run.out);
  double lon = 0;
  double lat = 0;
  words >> lon >> lat;
  return {lon, lat};
}

TEST(GisOutput, GeoJsonAndKmlAreInLongitudeAndLatitude) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  // P1's place, worked out from the base and not read from the output, so the two sides of the
  // comparison are independent.
  const auto [lon, lat] = lon_lat(499995, 5000010);
  // 1 cm is about 9e-8 of a degree of latitude, and 1.3e-7 of longitude at 45°.
  for (const char* name : {"plan.geojson", "plan.kml"}) {
    SCOPED_TRACE(name);
    const std::string plan = folder / name;
    const ProgramRun run = run_batch({kBase, "--output", plan, "--crs", "EPSG:25832"}, kBook);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto points = layer_rows(plan, "points", true);
    ASSERT_EQ(points.size(), 3U);
    EXPECT_NEAR(std::stod(points[1][0]), lon, 1.3e-7);
    EXPECT_NEAR(std::stod(points[1][1]), lat, 0.9e-7);
  }
  // GeoJSON keeps every field; KML's own fields come first (Name, Description).
  const auto points = layer_rows(folder / "plan.geojson", "points", true);
  expect_fields_of_csv({kBase}, kBook, points, 2);
}

TEST(GisOutput, ShapefileIsWrittenWithItsSidecarsInPlaceOfTheOldSet) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string plan = folder / "plan.shp";
  // Neither old file is a real Shapefile, so the run can only succeed by replacing them, not by
  // opening or extending them.
  write_file(plan, "old");
  write_file(folder / "plan.dbf", "old");
  ProgramRun run = run_batch({kBase, "--output", plan, "--crs", "EPSG:25832"}, kBook);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order. The exact list also shows that no temporary file
  // stayed behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"plan.cpg", "plan.dbf", "plan.prj", "plan.shp", "plan.shx"}));
  EXPECT_NE(read_file(folder / "plan.prj").find("UTM_Zone_32N"), std::string::npos);
  const auto points = layer_rows(plan, "plan");
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[1][0], "P1");
  // Read without X and Y, the book's own columns start at 0: point is 0 and note is 4. The comma
  // has to survive the .dbf as well as the CSV.
  EXPECT_EQ(points[1][4], "fence, west");

  // A run that cannot be made leaves the set as it was, and nothing beside it.
  const std::string before = read_file(plan);
  // This book has no offset or side column, so the run is refused at its header, before there is a
  // row to write.
  run = run_batch({kBase, "--output", plan, "--crs", "EPSG:25832"}, "point,chainage\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(read_file(plan), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 5);
}

TEST(GisOutput, ABadRowKeepsTheRowsBeforeItOrWithKeepGoingIsSkipped) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string plan = folder / "plan.gpkg";
  const std::string book = std::string(kBook) + "P3,x,1,left,\nP4,30,1,left,\n";
  ProgramRun run = run_batch({kBase, "--output", plan}, book);
  // Status 1 is for a bad row in a run that did write its file; a run that cannot be made at all
  // gives 2.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "<stdin>:4: chainage: not a number: 'x'\n");
  // The header, P1 and P2: without --keep-going the run does not get as far as P4.
  EXPECT_EQ(layer_rows(plan, "points").size(), 3U);
  run = run_batch({kBase, "--output", plan, "--keep-going"}, book);
  // Still 1 although the file is complete but for P3, so a caller can tell that a row was left
  // out.
  EXPECT_EQ(run.status, 1);
  const auto points = layer_rows(plan, "points");
  ASSERT_EQ(points.size(), 4U);
  EXPECT_EQ(points[3][0], "P4");
}

// The drawing's layers by kind and base (formats/dxf/dxf_writer.h): the point on its base's
// points layer, its id on the ids layer.
TEST(GisOutput, DxfHasEachPointOnItsBasesLayerWithItsIdAsText) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string plan = folder / "plan.dxf";
  const ProgramRun run = run_batch({kBase, "--output", plan}, kBook);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string info = ogrinfo({"-q", "-al", plan});
  EXPECT_NE(info.find("Layer (String) = points-line 2"), std::string::npos) << info;
  // Layer and text are sought as one string across the line break, which ties P1 to the ids layer;
  // two separate searches would also pass with the id on another layer.
  EXPECT_NE(info.find("Layer (String) = ids-line 2\n  Text (String) = P1"), std::string::npos)
      << info;
  EXPECT_NE(info.find("POINT (499995 5000010)"), std::string::npos) << info;
  EXPECT_NE(info.find("LINESTRING (500000 5000000,500000 5000100)"), std::string::npos) << info;
}

// An alignment of a line and a left arc of radius 100 (a quarter turn) in LandXML.
constexpr const char* kArcAlignment = R"(<?xml version="1.0"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
<Units><Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter"/></Units>
<Alignments><Alignment name="Road 1" length="257.0796" staStart="0"><CoordGeom>
<Line><Start>5000000 500000</Start><End>5000100 500000</End></Line>
<Curve rot="ccw" radius="100"><Start>5000100 500000</Start><Center>5000100 499900</Center><End>5000200 499900</End></Curve>
</CoordGeom></Alignment></Alignments></LandXML>
)";

// A point before the start, along the tangent there: its perpendicular is from its foot on
// that line, 10 m south of the start, not from the start.
TEST(GisOutput, APointPastAnEndHasItsPerpendicularFromTheTangentLine) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string alignment = folder / "road.xml";
  write_file(alignment, kArcAlignment);
  const std::string plan = folder / "plan.gpkg";
  const ProgramRun run =
      run_batch({"--alignment", alignment, "--extend-ends", "--output", plan, "--perpendiculars"},
                "point,chainage,offset,side\nB,-10,5,left\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto feet = ogrinfo({"-q", plan, "perpendiculars"});
  // The first line runs north from 5000000, so chainage -10 has its foot at northing 4999990, and
  // 5 to the left is easting 499995. A perpendicular drawn from the start itself would begin at
  // 5000000.
  EXPECT_NE(feet.find("LINESTRING (500000 4999990,499995 4999990)"), std::string::npos) << feet;
}

// (A drawing's arc is an ARC: batch/dxf_geometry_cli_test.cpp.)
TEST(GisOutput, AnArcStaysAnArcInAGeoPackage) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string alignment = folder / "road.xml";
  write_file(alignment, kArcAlignment);
  // The quarter turn is 157.0796 long after a line of 100, so chainage 150 is 50 along the arc.
  const std::string book = "point,chainage,offset,side\nA,150,2,left\n";
  const std::string plan = folder / "plan.gpkg";
  const ProgramRun run = run_batch({"--alignment", alignment, "--output", plan}, book);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string info = ogrinfo({"-q", plan, "bases"});
  EXPECT_NE(info.find("name (String) = Road 1"), std::string::npos) << info;
  // The line keeps its two plain vertices and the arc follows as a CIRCULARSTRING. An arc broken
  // into chords would give a plain LINESTRING and fail here. The arc's own coordinates are not
  // compared.
  EXPECT_NE(info.find("COMPOUNDCURVE ((500000 5000000,500000 5000100),CIRCULARSTRING ("),
            std::string::npos)
      << info;
}

// One command line that must be refused: `what` labels a failure, `arguments` follow the base and
// the book, and `err` is the whole of standard error, compared to the last character.
struct Refusal {
  const char* what;
  std::vector<std::string> arguments;
  std::string err;
};

TEST(GisOutput, WhatCannotBeWrittenIsOneMessageAndStatus2) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  const std::string book_path = folder / "book.csv";
  write_file(book_path, kBook);
  // The link's target does not exist, so a check that followed the link would find no file in the
  // way and let the run go on.
  std::filesystem::create_symlink("elsewhere.gpkg", folder / "link.gpkg");
  // The start shared by the messages about the output file. In the sums below `/` binds tighter
  // than `+`, so each path is joined before it is added to the text.
  const std::string p = "offset-survey-batch: --output: '";
  const std::vector<Refusal> refusals = {
      {"GeoJSON without a CRS",
       {"--output", folder / "a.geojson"},
       p + folder / "a.geojson" +
           "': GeoJSON is in longitude and latitude (WGS 84): give the book's coordinate "
           "reference system with --crs, to reproject its points from\n"},
      {"a CRS PROJ does not know",
       {"--output", folder / "a.gpkg", "--crs", "EPSG:99999999"},
       p + folder / "a.gpkg" +
           "': --crs: PROJ cannot read 'EPSG:99999999' as a coordinate reference system\n"},
      {"a geographic CRS",
       {"--output", folder / "a.gpkg", "--crs", "EPSG:4326"},
       p + folder / "a.gpkg" +
           "': --crs: WGS 84 is geographic (longitude and latitude); a field book's coordinates "
           "are projected: give the projected system they are in\n"},
      {"a driver GDAL does not have",
       {"--output", folder / "a.out", "--format", "Nope"},
       p + folder / "a.out" + "': no GDAL vector driver is called 'Nope'\n"},
      {"an extension of no format",
       {"--output", folder / "a.out"},
       p + folder / "a.out" +
           "': cannot tell the format from the file's extension: use .csv, .gpkg, .geojson, "
           ".fgb, .shp, .kml or .dxf, or name a GDAL driver with --format\n"},
      {"perpendiculars in a format of one layer",
       {"--output", folder / "a.fgb", "--perpendiculars"},
       p + folder / "a.fgb" +
           "': --perpendiculars: FlatGeobuf holds one layer, the points; write a GeoPackage "
           "(.gpkg) for the lines\n"},
      {"over the book",
       {"--output", book_path, "--format", "GPKG"},
       "offset-survey-batch: --output: will not write over '" + book_path +
           "': it is the field book\n"},
      {"over a link",
       {"--output", folder / "link.gpkg"},
       "offset-survey-batch: --output: will not write over '" + folder / "link.gpkg" +
           "': it is a symbolic link\n"},
      {"a CRS for CSV",
       {"--output", folder / "a.csv", "--crs", "EPSG:25832"},
       "offset-survey-batch: --crs: CSV has no place for it; write a GIS file\n"},
      {"a CRS without a file",
       {"--crs", "EPSG:25832"},
       "offset-survey-batch: --crs: give the file to write with --output, or a GIS file to "
       "read\n"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    // Every case names the book as a file, even those that do not need it; the case that writes
    // over the book depends on that.
    std::vector<std::string> arguments{kBase, book_path};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    const ProgramRun run = run_batch(arguments, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, refusal.err);
    EXPECT_EQ(run.status, 2);
  }
  // Nothing was left behind: the book, the link, no temporary folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// A run of the program that has read its book's header and waits on a pipe for the rest.
class WaitingRun {
 public:
  // Starts the program with a pipe as its standard input and sends the header only. The pipe stays
  // open, so the program can neither read a row nor see the end of its book until finish() closes
  // it.
  explicit WaitingRun(const std::vector<std::string>& arguments) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    // The child must not keep the write end: holding it, it would never see the end of its own
    // input, and finish() would wait for ever.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{OFFSET_SURVEY_BATCH_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // argv points into the strings of `words`, which must not change or go away before the spawn.
    // The null pointer after them marks the end of the list.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, OFFSET_SURVEY_BATCH_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[0]);
    input_ = pipe_fds[1];
    // posix_spawn returns its error and then leaves the pid unspecified; 0 keeps finish() from
    // waiting for a process that was never started.
    if (spawned != 0) pid_ = 0;
    const std::string header = "point,chainage,offset,side\n";
    (void)::write(input_, header.data(), header.size());
    ::usleep(500'000);  // time to start, read the header and wait for more
  }
  // Ends the child and closes the pipe even when a failed assertion leaves the test early.
  ~WaitingRun() { finish(); }
  // Two copies would close the same descriptor and wait for the same child.
  WaitingRun(const WaitingRun&) = delete;
  WaitingRun& operator=(const WaitingRun&) = delete;

  // Linux lists here each file mapped into the process, shared libraries included. The list is
  // only there while the child runs, so it is read before finish().
  std::string maps() const { return read_file("/proc/" + std::to_string(pid_) + "/maps"); }
  void signal(int number) const { ::kill(pid_, number); }
  // The status as waitpid gives it.
  int finish() {
    // Closing comes first: it gives the child its end of input, and waiting before that would
    // block both sides. The members are then reset, so a second call, as from the destructor, just
    // returns the stored status.
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ > 0) ::waitpid(pid_, &status_, 0);
    pid_ = 0;
    return status_;
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  int status_ = 0;
};

TEST(GisOutput, ACsvRunDoesNotLoadGdal) {
  REQUIRE_GDAL_TOOLS();
  TempFolder folder;
  WaitingRun csv({kBase});
  const std::string csv_maps = csv.maps();
  // Shows that the list was really read: an empty text would pass the check for libgdal below.
  EXPECT_NE(csv_maps.find("offset-survey-batch"), std::string::npos) << csv_maps;
  EXPECT_EQ(csv_maps.find("libgdal"), std::string::npos) << csv_maps;
  // This child also inherits the write end of the first run's pipe, as the drawing's run below
  // inherits both. The runs are destroyed last started first, which lets each see its end of
  // input; finishing an earlier one first could wait for ever.
  WaitingRun gis({kBase, "--output", folder / "plan.gpkg"});
  const std::string gis_maps = gis.maps();
  // GDAL is already loaded while the run waits for its first row. This also proves that the search
  // finds the library when it is there, which gives the two negative checks their weight.
  EXPECT_NE(gis_maps.find("libgdal"), std::string::npos) << gis_maps;
  // A drawing is written by the program itself.
  WaitingRun dxf({kBase, "--output", folder / "plan.dxf"});
  const std::string dxf_maps = dxf.maps();
  EXPECT_NE(dxf_maps.find("offset-survey-batch"), std::string::npos) << dxf_maps;
  EXPECT_EQ(dxf_maps.find("libgdal"), std::string::npos) << dxf_maps;
}

TEST(GisOutput, AnInterruptedRunLeavesTheOldFileAndNothingElse) {
  REQUIRE_GDAL_TOOLS();
  for (const char* name : {"plan.shp", "plan.dxf"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string plan = folder / name;
    write_file(plan, "old");
    // Declared after the folder, so the child is ended before its folder is removed.
    WaitingRun run({kBase, "--output", plan});
    run.signal(SIGTERM);
    const int status = run.finish();
    // The process must die of the signal itself. A program that catches SIGTERM to tidy up and
    // then exits with a status of its own would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(read_file(plan), "old");
    // Only the old file is left: whatever the run had begun beside it is gone, for the several
    // files of a Shapefile as for the single drawing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  }
}

}  // namespace
}  // namespace offset_survey::testing::gis_output_test
