// The stations a sketch of an alignment writes, through the real binary: each once, every
// tick's where there is room, and no text over a point or another text, the texts left out
// for room counted in the caption.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "sketch/plan_svg.h"
#include "support/temp_files.h"

namespace offset_survey::testing::sketch_stations_test {
namespace {

const std::string kAlong =
    "point,description,chainage,offset,side\n"
    "1,kerb,1050,3.5,left\n2,kerb,1050,3.5,right\n3,lamp post,1180,6.2,left\n"
    "4,kerb,1250,3.5,right\n5,manhole,1325,0,left\n6,lamp post,1450,6.2,right\n";

// The station a text names: its last word, a number.
double station_of(const std::string& text) {
  const auto space = text.find_last_of(' ');
  return std::strtod(text.c_str() + (space == std::string::npos ? 0 : space + 1), nullptr);
}

// The README's road: its ends, its four key points and the five ticks every 50 m that no
// key point stands on, each station written once (the end not again as a tick).
TEST(SketchStations, EveryStationIsWrittenOnce) {
  const TempFolder folder;
  ProgramRun run;
  const std::string svg = sketch_of(folder, {"--alignment", kRoad}, kAlong, &run);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<PlanText> texts = plan_texts(svg);
  EXPECT_EQ(plan_words(texts, "end"), (std::vector<std::string>{"1000.00", "1500.00"}));
  EXPECT_EQ(plan_words(texts, "chainage"),
            (std::vector<std::string>{"1050", "1100", "1250", "1400", "1450"}));
  std::multiset<double> stations;
  for (const PlanText& t : texts) {
    if (t.kind != "label") stations.insert(station_of(t.text));
  }
  for (const double station : stations) {
    EXPECT_EQ(stations.count(station), 1u) << "station " << station << " written twice";
  }
  EXPECT_EQ(svg.find("not written for room"), std::string::npos);
}

// A crowded book along the road, a point at its very start among them: no text covers a
// marker or another text, and the caption counts the stations left without their text.
TEST(SketchStations, NoTextCoversAPointOrAnotherAndTheCaptionCountsThoseLeftOut) {
  std::string book = "point,chainage,offset,side\n";
  for (int i = 0; i <= 200; ++i) {
    const char* side = i % 2 == 0 ? "left" : "right";
    book += "P" + std::to_string(i) + "," + std::to_string(1000 + 2.5 * i) + "," +
            std::to_string(2 + i % 7) + "," + side + "\n";
  }
  const TempFolder folder;
  ProgramRun run;
  const std::string svg = sketch_of(folder, {"--alignment", kRoad}, book, &run);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<PlanText> texts = plan_texts(svg);
  std::vector<PlanMarker> markers = plan_markers(svg, "<g class=\"left\"");
  const std::vector<PlanMarker> right = plan_markers(svg, "<g class=\"right\"");
  markers.insert(markers.end(), right.begin(), right.end());
  ASSERT_EQ(markers.size(), 201u);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].kind + " " + texts[i].text);
    const sketch::Box box = plan_box(texts[i]);
    for (const PlanMarker& m : markers) {
      const sketch::Box marker{m.cx - m.r, m.cy - m.r, m.cx + m.r, m.cy + m.r};
      ASSERT_FALSE(boxes_overlap(box, marker)) << "over the marker at " << m.cx << ", " << m.cy;
    }
    for (std::size_t j = 0; j < i; ++j) {
      ASSERT_FALSE(boxes_overlap(box, plan_box(texts[j]))) << "over " << texts[j].text;
    }
  }
  // Two ends, four key points and five ticks: each written or counted.
  const std::size_t written = plan_words(texts, "end").size() +
                              plan_words(texts, "key-point").size() +
                              plan_words(texts, "chainage").size();
  const std::size_t left_out = 11 - written;
  if (left_out == 0) {
    EXPECT_EQ(svg.find("not written for room"), std::string::npos);
  } else {
    EXPECT_NE(svg.find(", " + std::to_string(left_out) +
                       (left_out == 1 ? " station" : " stations") + " not written for room"),
              std::string::npos)
        << written << " written";
  }
}

}  // namespace
}  // namespace offset_survey::testing::sketch_stations_test
