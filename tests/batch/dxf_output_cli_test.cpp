// The results as a DXF drawing, through the real binary, read by the tests' own reading of
// its groups (formats/dxf/dxf_drawing.h): a layer by kind and base, each with its colour;
// what lies on each; the points and the key points at their heights, a point without one
// never at 0; text sized by the drawing's extent; and the file rules of every output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "batch/csv_text.h"
#include "formats/dxf/dxf_drawing.h"
#include "support/temp_files.h"

namespace offset_survey::testing::dxf_output_cli_test {
namespace {

// The README's road (a line, a clothoid, an arc, a clothoid, a line; stations 1000 to 1500)
// with its design profile.
const std::string kRoad = std::string(OFFSET_SURVEY_SOURCE_DIR) + "/examples/road-profile.xml";

// A row on each element, either side, and one beyond the profile's reach has none: the
// profile covers the whole road, so every row has a height.
constexpr const char* kBook =
    "point,chainage,offset,side\n"
    "P1,1100,4,left\nP2,1175,3,right\nP3,1250,5,left\nP4,1325,2,right\nP5,1420,6,left\n";

class DxfOutput : public ::testing::Test {
 protected:
  DxfDrawing drawn(const std::vector<std::string>& arguments, const std::string& book) {
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--output", plan_});
    const ProgramRun run = run_batch(all, book);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    return read_drawing(read_file(plan_));
  }

  TempFolder folder_;
  const std::string plan_ = folder_ / "plan.dxf";
};

// The kinds of entity on each layer.
std::map<std::string, std::set<std::string>> kinds_by_layer(const DxfDrawing& drawing) {
  std::map<std::string, std::set<std::string>> kinds;
  for (const DxfRecord& entity : drawing.entities) kinds[entity.layer()].insert(entity.kind);
  return kinds;
}

TEST_F(DxfOutput, EachKindHasItsLayerNamedAfterTheAlignmentInItsOwnColour) {
  const DxfDrawing drawing = drawn({"--alignment", kRoad, "--perpendiculars"}, kBook);
  EXPECT_TRUE(drawing.ends_with_eof);
  ASSERT_NE(drawing.variable("$ACADVER"), nullptr);
  EXPECT_EQ(drawing.variable("$ACADVER")->text(1), "AC1009");
  EXPECT_EQ(drawing.colours(), (std::map<std::string, int>{{"0", 7},
                                                           {"alignment-Mill Road", 1},
                                                           {"points-Mill Road", 5},
                                                           {"ids-Mill Road", 7},
                                                           {"keypoints-Mill Road", 6},
                                                           {"perpendiculars-Mill Road", 8}}));
  using Kinds = std::set<std::string>;
  EXPECT_EQ(kinds_by_layer(drawing),
            (std::map<std::string, Kinds>{
                {"alignment-Mill Road", Kinds{"LINE", "ARC"}},
                {"points-Mill Road", Kinds{"POINT"}},
                {"ids-Mill Road", Kinds{"TEXT"}},
                {"keypoints-Mill Road", Kinds{"POINT", "TEXT"}},
                {"perpendiculars-Mill Road", Kinds{"POLYLINE", "VERTEX", "SEQEND"}},
            }));
  EXPECT_EQ(drawing.on("points-Mill Road").size(), 5U);
  ASSERT_EQ(drawing.on("ids-Mill Road").size(), 5U);
  EXPECT_EQ(drawing.on("ids-Mill Road").front()->text(1), "P1");
  EXPECT_EQ(drawing.on("perpendiculars-Mill Road").size(), 5U * 4);  // POLYLINE, 2 VERTEX, SEQEND
}

// Each base line its own layers, named after the row that first used it; names a layer
// cannot hold are cleaned, and two bases that clean to the same name, in any case, kept apart.
TEST_F(DxfOutput, BasesKeepLayersOfTheirOwnWhateverTheirNames) {
  DxfDrawing drawing = drawn({"--base", "1000,2000,1100,2000"},
                             "point,chainage,offset,side\n"
                             "A,10,1,left\n");
  EXPECT_EQ(drawing.colours(),
            (std::map<std::string, int>{
                {"0", 7}, {"baseline-line 2", 1}, {"points-line 2", 5}, {"ids-line 2", 7}}));
  ASSERT_EQ(drawing.on("baseline-line 2").size(), 1U);
  const DxfRecord& line = *drawing.on("baseline-line 2").front();
  EXPECT_EQ(line.kind, "LINE");
  EXPECT_EQ(
      std::vector<double>({*line.number(10), *line.number(20), *line.number(11), *line.number(21)}),
      std::vector<double>({2000, 1000, 2000, 1100}));

  std::string two = read_file(kRoad);
  const auto alignment = two.find("<Alignment ");
  const auto end = two.find("</Alignment>") + 12;
  std::string second = two.substr(alignment, end - alignment);
  second.replace(second.find("Mill Road"), 9, "mill/road");
  two.insert(end, "\n" + second);
  two.replace(two.find("Mill Road"), 9, "Mill:Road");
  const std::string roads = folder_ / "roads.xml";
  write_file(roads, two);
  drawing = drawn({"--alignment", roads},
                  "point,chainage,offset,side,alignment\n"
                  "A,1100,1,left,Mill:Road\nB,1100,1,left,mill/road\n");
  const auto colours = drawing.colours();
  EXPECT_EQ(colours.count("alignment-Mill_Road"), 1U);
  EXPECT_EQ(colours.count("alignment-mill_road (2)"), 1U);
  EXPECT_EQ(drawing.on("points-Mill_Road").size(), 1U);
  EXPECT_EQ(drawing.on("points-mill_road (2)").size(), 1U);
}

// Forward, each POINT's elevation is the height the CSV shows; each key point is at the
// design profile's height at its station, labelled with its kind and station.
TEST_F(DxfOutput, PointsAndKeyPointsAreAtTheirDesignHeights) {
  const ProgramRun csv = run_batch({"--alignment", kRoad}, kBook);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto rows = csv_rows(csv.out);
  ASSERT_EQ(rows.size(), 6U);
  ASSERT_EQ(rows[0].back(), "height");
  const DxfDrawing drawing = drawn({"--alignment", kRoad}, kBook);
  const auto points = drawing.on("points-Mill Road");
  ASSERT_EQ(points.size(), 5U);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(rows[i + 1][0]);
    EXPECT_NEAR(*points[i]->number(10), std::stod(rows[i + 1][5]), 0.005);  // easting
    EXPECT_NEAR(*points[i]->number(20), std::stod(rows[i + 1][4]), 0.005);
    EXPECT_EQ(points[i]->number(30), std::stod(rows[i + 1].back()));
  }

  // The heights of the profile at the key stations: on its grades, on its parabola
  // (1120 to 1240, from +2% to -2%), and at 1350 on its circular curve, as a row there has it.
  // The joints lie where the file's coordinates, to 0.1 mm, put them: within 1e-5 of the
  // height at the round station. The end is the profile's, not beyond it.
  const ProgramRun st = run_batch({"--alignment", kRoad, "--decimals", "12"},
                                  "point,chainage,offset,side\nST,1350,0,left\n");
  ASSERT_EQ(st.status, 0) << st.err;
  const double st_height = std::stod(csv_rows(st.out)[1].back());
  const std::vector<std::pair<std::string, double>> expected = {
      {"start 1000.00", 52.0},
      {"TS 1150.00", 54.85},
      {"SC 1200.00", 54.4 + 1.6 - 0.04 / 240 * 6400},
      {"CS 1300.00", 53.2},
      {"ST 1350.00", st_height},
      {"end 1500.00", 53.4}};
  const auto keys = drawing.on("keypoints-Mill Road");
  ASSERT_EQ(keys.size(), 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    const DxfRecord& point = *keys[2 * i];
    const DxfRecord& label = *keys[2 * i + 1];
    ASSERT_EQ(point.kind, "POINT");
    ASSERT_EQ(label.kind, "TEXT");
    EXPECT_EQ(label.text(1), expected[i].first);
    ASSERT_TRUE(point.number(30).has_value());
    EXPECT_NEAR(*point.number(30), expected[i].second, 1e-5);
  }
  EXPECT_EQ(keys[0]->number(10), 2000);
  EXPECT_EQ(keys[0]->number(20), 1000);
}

// Each key point's label runs square to the alignment, so that the line never crosses it,
// and reads upright (its direction within a quarter turn of east): at the start, where the
// road heads east, up the sheet to its left; at the end, on the last line from (2337.0140,
// 1057.8502) to (2460.8143, 1142.5466) (east, north), down to its right.
TEST_F(DxfOutput, KeyPointLabelsStandSquareToTheAlignment) {
  const DxfDrawing drawing = drawn({"--alignment", kRoad}, kBook);
  std::vector<double> angles;
  for (const DxfRecord* entity : drawing.on("keypoints-Mill Road")) {
    if (entity->kind == "TEXT") angles.push_back(entity->number(50).value_or(0));
  }
  ASSERT_EQ(angles.size(), 6U);
  EXPECT_DOUBLE_EQ(angles.front(), 90);
  const double right = std::atan2(-(2460.8143 - 2337.0140), 1142.5466 - 1057.8502);
  EXPECT_NEAR(angles.back(), right * 180 / std::numbers::pi + 360, 1e-6);
  for (const double angle : angles) {
    EXPECT_TRUE(angle <= 90 || angle > 270) << angle;
    EXPECT_GE(angle, 0);
    EXPECT_LT(angle, 360);
  }
}

// Inverse, the book's measured z; a row without one has no elevation at all (group 30),
// not a 0, and a measured 0 stays a 0. Key points without a profile have none either.
TEST_F(DxfOutput, APointWithoutAHeightHasNoElevation) {
  const DxfDrawing drawing = drawn({"--alignment", kRoad, "--inverse"},
                                   "point,x,y,z\nA,1000,2050,51.25\nB,1000,2060,\n"
                                   "C,1000,2070,0\n");
  const auto points = drawing.on("points-Mill Road");
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[0]->number(30), 51.25);
  EXPECT_EQ(points[1]->number(30), std::nullopt);
  EXPECT_EQ(points[2]->number(30), 0);

  const std::string flat = folder_ / "flat.xml";
  write_file(flat, read_file(std::string(OFFSET_SURVEY_SOURCE_DIR) + "/examples/road.xml"));
  const DxfDrawing level = drawn({"--alignment", flat}, kBook);
  for (const DxfRecord* entity : level.on("keypoints-Mill Road")) {
    EXPECT_EQ(entity->number(30), std::nullopt) << entity->kind;
  }
  for (const DxfRecord* entity : level.on("points-Mill Road")) {
    EXPECT_EQ(entity->number(30), std::nullopt) << entity->kind;
  }
}

// N of the round scale 1:N at which an extent fits A3's printable 400 x 277 mm, either way
// up: the manual's rule, computed here on its own.
double a3_scale(double width, double height) {
  const double longer = std::max(width, height) * 1000;
  const double shorter = std::min(width, height) * 1000;
  for (double power = 1;; power *= 10) {
    for (const double round : {1.0, 2.0, 2.5, 5.0}) {
      if (longer <= 400 * round * power && shorter <= 277 * round * power) return round * power;
    }
  }
}

// The extent in the header holds every entity's point, and the text is 2.5 mm (an id 2 mm)
// high on an A3 sheet at the scale the extent fits: the README's road, some 460 by 150 m,
// at 1:2000, labels 5 m and ids 4 m high.
TEST_F(DxfOutput, TextIsSizedForTheScaleTheDrawingFitsAnA3SheetAt) {
  const DxfDrawing drawing = drawn({"--alignment", kRoad, "--perpendiculars"}, kBook);
  const DxfRecord* low = drawing.variable("$EXTMIN");
  const DxfRecord* high = drawing.variable("$EXTMAX");
  ASSERT_TRUE(low != nullptr && high != nullptr);
  for (const DxfRecord& entity : drawing.entities) {
    // A text lies beside its point, an arc's centre off it, a polyline's own point at 0,
    // and its SEQEND has none.
    if (entity.kind == "TEXT" || entity.kind == "ARC" || entity.kind == "POLYLINE" ||
        !entity.number(10) || !entity.number(20)) {
      continue;
    }
    EXPECT_GE(*entity.number(10), *low->number(10)) << entity.kind;
    EXPECT_LE(*entity.number(10), *high->number(10)) << entity.kind;
    EXPECT_GE(*entity.number(20), *low->number(20)) << entity.kind;
    EXPECT_LE(*entity.number(20), *high->number(20)) << entity.kind;
  }
  const double n =
      a3_scale(*high->number(10) - *low->number(10), *high->number(20) - *low->number(20));
  EXPECT_EQ(n, 2000);
  for (const DxfRecord* text : drawing.on("ids-Mill Road")) EXPECT_EQ(text->number(40), 4);
  for (const DxfRecord* entity : drawing.on("keypoints-Mill Road")) {
    if (entity->kind == "TEXT") {
      EXPECT_EQ(entity->number(40), 5);
    }
  }
  ASSERT_NE(drawing.variable("$PDSIZE"), nullptr);
  EXPECT_EQ(drawing.variable("$PDSIZE")->number(40), 3);  // a point's cross, 1.5 mm
}

// In feet the same rule holds on the sheet: the road in feet, some 460 by 150 ft (140 by
// 46 m), fits at 1:500, where 2 mm is 1 m, 1/0.3048 ft.
TEST_F(DxfOutput, InFeetTheTextIsAsHighOnTheSheet) {
  std::string road = read_file(kRoad);
  const auto units = road.find("<Metric");
  road.replace(units, road.find("/>", units) + 2 - units, "<Imperial linearUnit=\"foot\"/>");
  const std::string feet = folder_ / "feet.xml";
  write_file(feet, road);
  const DxfDrawing drawing = drawn({"--alignment", feet}, kBook);
  const auto ids = drawing.on("ids-Mill Road");
  ASSERT_FALSE(ids.empty());
  EXPECT_DOUBLE_EQ(*ids.front()->number(40), 1 / 0.3048);
}

TEST_F(DxfOutput, WhatCannotBeWrittenIsRefusedAndTheOldFileKept) {
  const std::string book = folder_ / "book.csv";
  write_file(book, kBook);
  const std::string drawn_road = folder_ / "road.dxf";
  drawn({"--alignment", kRoad}, kBook);
  std::filesystem::rename(plan_, drawn_road);
  const std::string missing = folder_ / "no-such-folder/plan.dxf";
  const std::string p = "offset-survey-batch: --output: ";
  const std::vector<Book> books = {
      {"into a folder that is not there",
       {book, "--alignment", kRoad, "--output", missing},
       "",
       "",
       p + "cannot write '" + missing + "': No such file or directory\n",
       2},
      {"over the book",
       {book, "--alignment", kRoad, "--output", book, "--format", "DXF"},
       "",
       "",
       p + "will not write over '" + book + "': it is the field book\n",
       2},
      {"over the alignment drawing",
       {book, "--alignment", drawn_road, "--alignment-name", "alignment-Mill Road", "--output",
        drawn_road},
       "",
       "",
       p + "will not write over '" + drawn_road + "': it is the alignment file\n",
       2},
  };
  expect_books(books);
  EXPECT_EQ(read_file(book), kBook);
  // A run that cannot be made leaves the old drawing as it was, and nothing beside it.
  write_file(plan_, "old");
  const ProgramRun refused =
      run_batch({"--alignment", kRoad, "--alignment-name", "Nowhere", "--output", plan_}, kBook);
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_EQ(read_file(plan_), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 3);
}

// A DXF has no place for a coordinate reference system: one given is not kept, and the
// run says so rather than take it unseen; the drawing is written all the same.
TEST_F(DxfOutput, ACrsItCannotKeepIsAWarning) {
  const ProgramRun run =
      run_batch({"--alignment", kRoad, "--crs", "EPSG:25832", "--output", plan_}, kBook);
  EXPECT_EQ(run.err,
            "offset-survey-batch: warning: --crs: a DXF drawing keeps no coordinate reference "
            "system; 'EPSG:25832' is not written\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(read_drawing(read_file(plan_)).ends_with_eof);
}

}  // namespace
}  // namespace offset_survey::testing::dxf_output_cli_test
