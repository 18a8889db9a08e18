// A sketch of an alignment written in memory and read back as SVG: its stations, key point,
// equation, legend, unit, and alignments of many elements or at any magnitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "io/buffered_writer.h"
#include "sketch/alignment_parts.h"
#include "sketch/sketch.h"
#include "sketch/sketch_alignment.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_stations.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch::sketch_alignment_drawn_test {
namespace {

constexpr double kPi = std::numbers::pi;

std::string drawn(const Sketch& sketch) {
  std::string svg;
  io::BufferedWriter out(svg);
  sketch.write(out);
  out.flush();
  return svg;
}

struct SvgText {
  double x = 0;
  double y = 0;
  std::string text;
};

// The texts of class `kind`, in the order they were written.
std::vector<SvgText> texts_of(const std::string& svg, const std::string& kind) {
  std::vector<SvgText> texts;
  const std::string start = "<text class=\"" + kind + "\" x=\"";
  for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    SvgText text;
    if (std::sscanf(svg.c_str() + at + start.size(), "%lf\" y=\"%lf", &text.x, &text.y) != 2) {
      ADD_FAILURE() << svg.substr(at, 80);
    }
    const auto open_end = svg.find('>', at);
    text.text = svg.substr(open_end + 1, svg.find("</text>", open_end) - open_end - 1);
    texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> words(const std::vector<SvgText>& texts) {
  std::vector<std::string> all;
  all.reserve(texts.size());
  for (const SvgText& text : texts) all.push_back(text.text);
  return all;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A sketch of the line and quarter circle from station 1000, an equation at 120 to 1130,
// and points 15 to each side every 40 along.
Sketch road_sketch(const std::string& name) {
  Sketch sketch("road.csv");
  const formats::AlignmentDefinition def = definition(line_and_quarter(), 1000, {{120, 1130}});
  formats::AlignmentDefinition named{name, 7, Alignment(line_and_quarter()), 1000, {{120, 1130}},
                                     {},   {}};
  const std::uint32_t index = sketch.add_alignment(named);
  static const std::string ids[] = {"P1", "P2", "P3", "P4", "P5", "P6"};
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    const Ext distance = 20 + 40 * static_cast<Ext>(i);
    const auto foot = def.alignment.position(distance, 0);
    const auto at = def.alignment.position(distance, i % 2 == 0 ? 15 : -15);
    SketchPoint point;
    point.id = ids[i];
    point.x = static_cast<double>(at->x);
    point.y = static_cast<double>(at->y);
    point.alignment = index;
    point.foot_x = static_cast<double>(foot->x);
    point.foot_y = static_cast<double>(foot->y);
    sketch.add(point);
  }
  return sketch;
}

// What a user reads of an alignment: its stations at both ends, its equation with both
// sides, its key point (where the arc begins) with its kind and station, each tick's round
// station every 20 (a fifteenth of 257 m, made round) but the one the key point writes, its
// name in the legend; and no text over another.
TEST(SketchOfAnAlignment, NamesItsStationsAndEquationsWithoutOverlap) {
  const std::string svg = drawn(road_sketch("Main Road"));
  EXPECT_NE(svg.find(">6 points, 1 alignment, ticks every 20 m</text>"), std::string::npos);
  const std::vector<SvgText> ends = texts_of(svg, "end");
  const std::vector<SvgText> equations = texts_of(svg, "equation");
  const std::vector<SvgText> chainages = texts_of(svg, "chainage");
  const std::vector<SvgText> labels = texts_of(svg, "label");
  const std::vector<SvgText> keys = texts_of(svg, "key-point");
  EXPECT_EQ(words(ends), (std::vector<std::string>{"1000.00", "1267.08"}));
  EXPECT_EQ(words(equations), (std::vector<std::string>{"1120.00 = 1130.00"}));
  EXPECT_EQ(words(keys), (std::vector<std::string>{"PC 1100.00"}));
  EXPECT_EQ(words(chainages),
            (std::vector<std::string>{"1020", "1040", "1060", "1080", "1140", "1160", "1180",
                                      "1200", "1220", "1240", "1260"}));
  EXPECT_EQ(labels.size(), 6u);
  EXPECT_NE(svg.find(">Main Road: 1000.00 to 1267.08, start (0, 0)</text>"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "class=\"alignment\""), 1u);
  EXPECT_EQ(occurrences(svg, "<path class=\"equation\""), 1u);

  std::vector<Box> boxes;
  for (const auto* group : {&ends, &equations, &chainages, &keys}) {
    for (const SvgText& t : *group) {
      boxes.push_back(text_box({t.x, t.y}, text_width(t.text, kStationFontSize), kStationFontSize));
    }
  }
  for (const SvgText& t : labels) {
    boxes.push_back(text_box({t.x, t.y}, text_width(t.text, kLabelFontSize), kLabelFontSize));
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << "texts " << j << " and " << i << " overlap";
    }
  }
}

// The equation's text stands beside its bar: the bar's middle (on the alignment) within a
// text's half width and the bar's reach of the text's middle.
TEST(SketchOfAnAlignment, PutsAnEquationsTextBesideItsBar) {
  const std::string svg = drawn(road_sketch("Main Road"));
  const std::string start = "<path class=\"equation\" stroke-width=\"2.50\" d=\"M";
  const auto at = svg.find(start);
  ASSERT_NE(at, std::string::npos);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(std::sscanf(svg.c_str() + at + start.size(), "%lf %lfL%lf %lf", &x0, &y0, &x1, &y1), 4);
  EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), 2 * static_cast<double>(kEquationReach), 0.02);
  const std::vector<SvgText> equations = texts_of(svg, "equation");
  ASSERT_EQ(equations.size(), 1u);
  const Box box = text_box({equations[0].x, equations[0].y},
                           text_width(equations[0].text, kStationFontSize), kStationFontSize);
  const double cx = static_cast<double>(box.left + box.right) / 2;
  const double cy = static_cast<double>(box.top + box.bottom) / 2;
  const auto reach = static_cast<double>((box.right - box.left) / 2 + 2 * kEquationReach);
  EXPECT_LT(std::hypot(cx - (x0 + x1) / 2, cy - (y0 + y1) / 2), reach);
}

TEST(SketchOfAnAlignment, LegendNamesAnAlignmentWithoutANameByItsLine) {
  const std::string svg = drawn(road_sketch(""));
  EXPECT_NE(svg.find(">alignments: name, stations, start (x, y)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">line 7: 1000.00 to 1267.08, start (0, 0)</text>"), std::string::npos);
  // Its points, all on its right, filled in the right side's colour, with no outline as
  // they are measured from one alignment only; the key below the legend shows that colour.
  EXPECT_NE(svg.find("<g class=\"right\" fill=\"#ff7f0e\">\n<circle "), std::string::npos);
  EXPECT_EQ(svg.find("stroke=\"#000000\" stroke-width=\"1.5\">"), std::string::npos);
  const auto marks = svg.find("<g id=\"marks\"");
  ASSERT_NE(marks, std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ff7f0e\"/>", marks), std::string::npos);
}

// A plan in feet says so on its scale bar, its base lines' chainages and its subtitle; no
// unit, or "m", is the picture of today.
TEST(SketchUnit, NamesTheUnitWhereItIsNotTheMetre) {
  const auto base_line_sketch = [](const char* unit) {
    Sketch sketch("book.csv");
    if (unit != nullptr) sketch.set_unit(unit);
    const BaseLine base{0, 0, 1500, 0, 1500};
    for (const double x : {100.0, 700.0, 1400.0}) {
      SketchPoint point;
      point.line = 2;
      point.base = base;
      point.x = x;
      point.y = 10;
      sketch.add(point);
    }
    return drawn(sketch);
  };
  const std::string metres = base_line_sketch(nullptr);
  EXPECT_EQ(base_line_sketch(""), metres);
  EXPECT_EQ(base_line_sketch("m"), metres);
  EXPECT_NE(metres.find("ticks every 100 m from A"), std::string::npos);
  EXPECT_EQ(words(texts_of(metres, "chainage")), (std::vector<std::string>{"500 m", "1 km"}));

  const std::string feet = base_line_sketch("US ft");
  EXPECT_NE(feet.find("ticks every 100 US ft from A"), std::string::npos);
  EXPECT_EQ(words(texts_of(feet, "chainage")),
            (std::vector<std::string>{"500 US ft", "1000 US ft"}));
  EXPECT_NE(feet.find("text-anchor=\"middle\">200 US ft</text>"), std::string::npos);

  const std::string odd = base_line_sketch("<b>&");
  EXPECT_NE(odd.find("ticks every 100 &lt;b&gt;&amp; from A"), std::string::npos);
}

// A long road of 10,000 elements, round and round a track (a line, a transition in, an arc,
// a transition out, a quarter turn each time): drawn as one path whose curves are cut in
// proportion to their length on the page, and a picture of bounded size.
TEST(SketchOfAnAlignment, DrawsTenThousandElements) {
  std::vector<AlignmentPart> parts;
  ElementStart start{0, 0, 1, 0};
  const auto next = [&](AlignmentPart part) {
    const ElementPoint end = part.element.point_at(part.element.length());
    start = {static_cast<double>(end.x), static_cast<double>(end.y), static_cast<double>(end.tx),
             static_cast<double>(end.ty)};
    parts.push_back(part);
  };
  // Each transition turns by 0.2, the arc by pi/2 - 0.4.
  const double radius = 100;
  for (int i = 0; i < 2500; ++i) {
    next({*AlignmentElement::line(start, 200), nullptr});
    next(clothoid(start, 40, 0, 1 / radius));
    next(arc(start, (kPi / 2 - 0.4) * radius, 1 / radius));
    next(clothoid(start, 40, 1 / radius, 0));
  }
  ASSERT_EQ(parts.size(), 10'000u);
  Sketch sketch("track.csv");
  sketch.add_alignment(definition(std::move(parts)));
  const std::string svg = drawn(sketch);
  EXPECT_EQ(occurrences(svg, "class=\"alignment\""), 1u);
  const auto path = svg.find("class=\"alignment\"");
  const std::string data = svg.substr(path, svg.find("\"/>", path) - path);
  const std::size_t commands = occurrences(data, "L") + occurrences(data, "A");
  EXPECT_GE(commands, 10'000u);
  EXPECT_LE(commands, 60'000u);
  EXPECT_LT(svg.size(), std::size_t{4} << 20);
}

// Far out on a grid, a millimetre long, or at the ends of the double range, an alignment
// is drawn, its stations named and its equation marked, with no number too long to read.
TEST(SketchOfAnAlignment, DrawsAtAnyMagnitude) {
  struct Case {
    const char* what;
    double x0, y0, third, radius;
  };
  const Case cases[] = {
      {"on a national grid", 5.2e6, 4.1e5, 100, 150},
      {"a millimetre long", 0, 0, 1e-3 / 3, 5e-4},
      {"beyond any road", 1e300, -1e300, 1e299, 1e299},
      {"below any road", 1e-300, 0, 1e-301, 1e-301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<AlignmentPart> parts;
    parts.push_back(line(c.x0, c.y0, c.x0 + c.third, c.y0));
    const ElementPoint end = parts[0].element.point_at(parts[0].element.length());
    const ElementStart after_line{static_cast<double>(end.x), static_cast<double>(end.y), 1, 0};
    parts.push_back(arc(after_line, c.third, 1 / c.radius));
    const AlignmentPart& turned = parts[1];
    const ElementPoint arc_end = turned.element.point_at(turned.element.length());
    parts.push_back(clothoid({static_cast<double>(arc_end.x), static_cast<double>(arc_end.y),
                              static_cast<double>(arc_end.tx), static_cast<double>(arc_end.ty)},
                             c.third, 1 / c.radius, 0));
    const Ext length = parts[0].element.length() * 3;
    Sketch sketch("far.csv");
    SketchPoint point;
    point.alignment = sketch.add_alignment(definition(
        std::move(parts), c.x0, {{length / 2, c.x0 + 10 * static_cast<double>(length)}}));
    point.foot_x = c.x0 + c.third / 2;
    point.foot_y = c.y0;
    point.x = point.foot_x;
    point.y = c.y0 - c.third / 4;
    sketch.add(point);
    const std::string svg = drawn(sketch);
    EXPECT_EQ(occurrences(svg, "class=\"alignment\""), 1u);
    EXPECT_EQ(occurrences(svg, "<path class=\"equation\""), 1u);
    EXPECT_EQ(texts_of(svg, "end").size(), 2u);
    EXPECT_EQ(texts_of(svg, "equation").size(), 1u);
    EXPECT_EQ(texts_of(svg, "label").size(), 1u);
    std::size_t digits = 0;
    for (const char byte : svg) {
      digits = byte >= '0' && byte <= '9' ? digits + 1 : 0;
      ASSERT_LT(digits, 20u) << "a number too long to read";
    }
  }
}

}  // namespace
}  // namespace offset_survey::sketch::sketch_alignment_drawn_test
