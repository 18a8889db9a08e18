// An alignment's path on the sketch in memory: its SVG path text, each arc's flags against
// the circle it is cut from (found again from the path as SVG's own rules find it), the
// clothoids' polylines against the curve, the ticks at round stations and the texts of the
// ends and equations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "io/buffered_writer.h"
#include "sketch/alignment_parts.h"
#include "sketch/sketch.h"
#include "sketch/sketch_alignment.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_layers.h"
#include "sketch/sketch_plan.h"
#include "sketch/sketch_stations.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch::sketch_alignment_test {
namespace {

constexpr double kPi = std::numbers::pi;

// The page of the sketch at `scale` with (x_max, y_min) at its top left corner:
// sx = (y - y_min)·scale, sy = (x_max - x)·scale.
View view_of(Ext scale, Ext x_max, Ext y_min) {
  View view;
  view.scale = scale;
  view.x_max = x_max;
  view.y_min = y_min;
  view.width = 1000;
  view.height = 1000;
  return view;
}

std::string path_text(const std::vector<PathCommand>& path) {
  std::string text;
  {
    io::BufferedWriter out(text);
    SvgWriter svg(out);
    write_path(svg, path);
    out.flush();
  }
  return text;
}

// A command read back from path text.
struct ReadCommand {
  char kind = 'M';
  double radius = 0;
  int large = 0;
  int sweep = 0;
  double x = 0;
  double y = 0;
};

std::vector<ReadCommand> read_path(const std::string& text) {
  std::vector<ReadCommand> commands;
  const char* at = text.c_str();
  while (*at != '\0') {
    ReadCommand c;
    c.kind = *at++;
    int used = 0;
    if (c.kind == 'A') {
      double ry = 0;
      int rotation = 0;
      EXPECT_EQ(std::sscanf(at, "%lf %lf %d %d %d %lf %lf%n", &c.radius, &ry, &rotation, &c.large,
                            &c.sweep, &c.x, &c.y, &used),
                7)
          << at;
      EXPECT_EQ(c.radius, ry);
      EXPECT_EQ(rotation, 0);
    } else {
      EXPECT_EQ(std::sscanf(at, "%lf %lf%n", &c.x, &c.y, &used), 2) << at;
    }
    if (used == 0) break;
    at += used;
    commands.push_back(c);
  }
  return commands;
}

struct Page {
  double x = 0;
  double y = 0;
};

Page on_page(const View& view, Ext x, Ext y) {
  return {static_cast<double>(view.sx(y)), static_cast<double>(view.sy(x))};
}

// The centre of the arc of radius r from `from` to `to` that SVG draws for the two flags
// (its implementation notes on the endpoint parameterisation, with rx = ry = r, no rotation).
Page svg_arc_centre(Page from, Page to, double r, int large, int sweep) {
  const double hx = (from.x - to.x) / 2;
  const double hy = (from.y - to.y) / 2;
  const double square = std::max(0.0, (r * r - hx * hx - hy * hy) / (hx * hx + hy * hy));
  const double sign = large != sweep ? 1 : -1;
  const double factor = sign * std::sqrt(square);
  return {factor * hy + (from.x + to.x) / 2, -factor * hx + (from.y + to.y) / 2};
}

// The point halfway round the arc SVG draws from `from` to `to` about `centre`: positive
// angles turn from sx towards sy, and sweep 1 goes the positive way.
Page svg_arc_middle(Page from, Page to, Page centre, double r, int sweep) {
  const double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
  double turn = std::atan2(to.y - centre.y, to.x - centre.x) - a0;
  if (sweep == 1 && turn < 0) turn += 2 * kPi;
  if (sweep == 0 && turn > 0) turn -= 2 * kPi;
  return {centre.x + r * std::cos(a0 + turn / 2), centre.y + r * std::sin(a0 + turn / 2)};
}

// A line north from (0, 0) to (100, 0), a quarter circle of radius 100 turning left to
// (200, -100), heading west; then a clothoid of parameter 100 from straight to curvature
// 0.01 turning left, its end where the element's own example puts it, turned to face west:
// 97.5287688200 on and 16.3714047376 to the left (south).
std::vector<AlignmentPart> line_arc_clothoid() {
  std::vector<AlignmentPart> parts;
  parts.push_back(line(0, 0, 100, 0));
  parts.push_back(arc({100, 0, 1, 0}, 100 * kPi / 2, 0.01));
  parts.push_back(clothoid({200, -100, 0, -1}, 100, 0, 0.01));
  return parts;
}

TEST(AlignmentPath, WritesLinesAsLinesArcsAsArcsAndClothoidsAsPolylines) {
  const PlanAlignment alignment = plan_alignment(definition(line_arc_clothoid()), 32);
  // sx = y + 300, sy = 300 - x.
  const View view = view_of(1, 300, -300);
  const std::string text = path_text(alignment_path(view, alignment, CurveDetail{1}));
  const std::string begins = "M300.00 300.00L300.00 200.00A100.00 100.00 0 0 0 200.00 100.00L";
  ASSERT_EQ(text.substr(0, begins.size()), begins);
  // The clothoid's end: (200 - 16.3714047376, -100 - 97.5287688200).
  const std::string ends = "L102.47 116.37";
  ASSERT_GE(text.size(), ends.size());
  EXPECT_EQ(text.substr(text.size() - ends.size()), ends);
  const std::vector<ReadCommand> commands = read_path(text);
  ASSERT_GE(commands.size(), 5u);
  for (std::size_t i = 3; i < commands.size(); ++i) EXPECT_EQ(commands[i].kind, 'L') << i;
}

TEST(AlignmentPath, MovesOnlyWhereAnElementDoesNotStartAtTheEndBefore) {
  // Two lines 4 units apart on the page, then one that joins the second within 0.3 of a unit.
  std::vector<AlignmentPart> parts;
  parts.push_back(line(0, 0, 100, 0));
  parts.push_back(line(100, 4, 200, 4));
  parts.push_back(line(200, 4.3, 300, 4.3));
  const PlanAlignment alignment = plan_alignment(definition(std::move(parts)), 32);
  EXPECT_EQ(path_text(alignment_path(view_of(1, 300, 0), alignment, CurveDetail{1})),
            "M0.00 300.00L0.00 200.00M4.00 200.00L4.00 100.00L4.30 0.00");
}

// Every arc piece, read back from the path text, is the circle of the element's geometry
// on the side it turns to: SVG's centre for the written flags is the element's centre, and
// the point halfway round the drawn arc is the element's own.
TEST(AlignmentPath, ArcFlagsDrawTheCircleOnTheSideItTurnsTo) {
  struct Case {
    const char* what;
    ElementStart start;
    double radius;
    double turning;  // positive left
  };
  const Case cases[] = {
      {"a quarter turn left from north", {0, 0, 1, 0}, 100, kPi / 2},
      {"a quarter turn right from north", {0, 0, 1, 0}, 100, -kPi / 2},
      {"a half turn left from east", {0, 0, 0, 1}, 50, kPi},
      {"three quarters right from south-west", {0, 0, -1, -1}, 80, -3 * kPi / 2},
      {"a whole turn left from west", {0, 0, 0, -1}, 60, 2 * kPi},
      {"a slight bend right", {0, 0, 3, 4}, 2000, -0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double k = (c.turning > 0 ? 1 : -1) / c.radius;
    const PlanAlignment alignment =
        plan_alignment(definition({arc(c.start, std::fabs(c.turning) * c.radius, k)}), 32);
    const View view = view_of(2, 500, -500);
    const std::vector<ReadCommand> commands =
        read_path(path_text(alignment_path(view, alignment, CurveDetail{2})));
    ASSERT_GE(commands.size(), 2u);
    // The centre: from the start, the radius along the left normal (ty, -tx) when turning
    // left, along the right one when turning right.
    const double norm = std::hypot(c.start.dx, c.start.dy);
    const double side = c.turning > 0 ? c.radius : -c.radius;
    const Page centre = on_page(view, c.start.dy / norm * side, -c.start.dx / norm * side);
    EXPECT_LE(commands.size() - 1, 4u) << "a piece of at most a quarter turn";
    for (std::size_t i = 1; i < commands.size(); ++i) {
      SCOPED_TRACE(i);
      const ReadCommand& piece = commands[i];
      ASSERT_EQ(piece.kind, 'A');
      EXPECT_NEAR(piece.radius, 2 * c.radius, 0.005);
      EXPECT_EQ(piece.sweep, c.turning > 0 ? 0 : 1);
      const Page from{commands[i - 1].x, commands[i - 1].y};
      const Page to{piece.x, piece.y};
      const Page found = svg_arc_centre(from, to, piece.radius, piece.large, piece.sweep);
      EXPECT_NEAR(found.x, centre.x, 0.05);
      EXPECT_NEAR(found.y, centre.y, 0.05);
      // Halfway round the piece, as the element gives it.
      const Ext s = static_cast<Ext>(std::fabs(c.turning) * c.radius) *
                    (static_cast<Ext>(i) - 0.5L) / static_cast<Ext>(commands.size() - 1);
      const ElementPoint middle = alignment.elements[0].point_at(s);
      const Page drawn = svg_arc_middle(from, to, found, piece.radius, piece.sweep);
      const Page wanted = on_page(view, middle.x, middle.y);
      EXPECT_NEAR(drawn.x, wanted.x, 0.05);
      EXPECT_NEAR(drawn.y, wanted.y, 0.05);
    }
  }
}

// The example of the task itself: up and to the left on the page, where a base line's
// left side is drawn.
TEST(AlignmentPath, AQuarterTurnLeftFromNorthEndsUpAndLeft) {
  const PlanAlignment alignment =
      plan_alignment(definition({arc({0, 0, 1, 0}, 100 * kPi / 2, 0.01)}), 32);
  const View view = view_of(1, 200, -200);
  const std::vector<PathCommand> path = alignment_path(view, alignment, CurveDetail{1});
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path_text(path), "M200.00 200.00A100.00 100.00 0 0 0 100.00 100.00");
}

// The distance from (x, y) to the polyline through `vertices`.
double distance_to(const std::vector<ReadCommand>& vertices, double x, double y) {
  double least = INFINITY;
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const double ax = vertices[i - 1].x;
    const double ay = vertices[i - 1].y;
    const double dx = vertices[i].x - ax;
    const double dy = vertices[i].y - ay;
    const double squared = dx * dx + dy * dy;
    const double t =
        squared > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / squared, 0.0, 1.0) : 0.0;
    least = std::min(least, std::hypot(ax + t * dx - x, ay + t * dy - y));
  }
  return least;
}

// The polyline as written, its vertices rounded to hundredths, strays from no point of the
// curve by more than a tenth of a unit, at any scale: 4000 points of each clothoid against
// the polyline read back from the path text.
TEST(AlignmentPath, ClothoidsStayWithinATenthOfAUnit) {
  struct Case {
    const char* what;
    ElementStart start;
    double length, k0, k1;
    long double scale;
  };
  const Case cases[] = {
      {"a road's transition, its plan 800 units across", {0, 0, 1, 0}, 100, 0, 0.01, 2},
      {"out of a curve to the right, magnified", {0, 0, 0, 1}, 60, -1 / 150.0, 0, 12},
      {"to a tight radius of 20", {0, 0, 1, 1}, 40, 0, 0.05, 15},
      {"between two radii, small", {0, 0, -1, 0}, 250, 1 / 800.0, 1 / 300.0, 0.4L},
      {"winding twice round", {0, 0, 1, 0}, 300, 0, 0.15, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlanAlignment alignment =
        plan_alignment(definition({clothoid(c.start, c.length, c.k0, c.k1)}), 32);
    const View view = view_of(c.scale, 400, -400);
    const std::vector<ReadCommand> vertices =
        read_path(path_text(alignment_path(view, alignment, CurveDetail{c.scale})));
    ASSERT_GE(vertices.size(), 2u);
    double worst = 0;
    constexpr int kSamples = 4000;
    for (int i = 0; i <= kSamples; ++i) {
      const ElementPoint at =
          alignment.elements[0].point_at(static_cast<Ext>(c.length) * i / kSamples);
      const Page page = on_page(view, at.x, at.y);
      worst = std::max(worst, distance_to(vertices, page.x, page.y));
    }
    EXPECT_LE(worst, 0.1) << vertices.size() << " vertices";
  }
}

// Curves that would need more vertices than kMostCurveVertices share them in proportion,
// each keeping one piece at least, so that no alignment makes the picture unbounded.
TEST(AlignmentPath, CurvesShareTheMostVerticesInProportion) {
  // A road's transition magnified a million times needs about 1.2·10^4 pieces; a hundred
  // of them more than the most.
  const PlanAlignment transition =
      plan_alignment(definition({clothoid({0, 0, 1, 0}, 100, 0, 0.01)}), 32);
  constexpr Ext kScale = 1e6L;
  const Ext wanted = chord_pieces(transition.elements[0], kScale, kCurveTolerance);
  ASSERT_GT(wanted * 100, kMostCurveVertices);
  const std::vector<PlanAlignment> many(100, transition);
  const Ext share = curve_share(many, CurveDetail{kScale});
  EXPECT_NEAR(static_cast<double>(share * wanted * 100), static_cast<double>(kMostCurveVertices),
              1);
  EXPECT_EQ(curve_share({transition}, CurveDetail{1}), 1);
  // Given a share, a curve is drawn in that share of its pieces.
  const CurveDetail cut{kScale, kCurveTolerance, 1e-3L};
  const std::vector<PathCommand> path = alignment_path(view_of(kScale, 100, -20), transition, cut);
  EXPECT_EQ(static_cast<Ext>(path.size() - 1), std::ceil(wanted * 1e-3L));
}

TEST(StationTicks, StandAtRoundStationsOfEachRegion) {
  struct Tick {
    const char* station;
    double distance;
  };
  struct Case {
    const char* what;
    double start;
    std::vector<StationEquation> equations;
    RoundLength interval;
    std::vector<Tick> ticks;
  };
  const Case cases[] = {
      {"an equation ahead: 1000 to 1120, then 1130 on",
       1000,
       {{120, 1130}},
       {5, 1},
       {{"1050", 50}, {"1100", 100}, {"1150", 140}, {"1200", 190}, {"1250", 240}}},
      {"an equation back: 0 to 100, then 50 on, the stations 50 to 100 twice",
       0,
       {{100, 50}},
       {1, 1},
       {{"10", 10},   {"20", 20},   {"30", 30},   {"40", 40},   {"50", 50},   {"60", 60},
        {"70", 70},   {"80", 80},   {"90", 90},   {"60", 110},  {"70", 120},  {"80", 130},
        {"90", 140},  {"100", 150}, {"110", 160}, {"120", 170}, {"130", 180}, {"140", 190},
        {"150", 200}, {"160", 210}, {"170", 220}, {"180", 230}, {"190", 240}, {"200", 250}}},
      {"no tick where the end's station as written (1300.00) reads as the tick's",
       1042.9243673205103,  // the end 1300.004
       {},
       {5, 1},
       {{"1050", 7.0756326794897},
        {"1100", 57.0756326794897},
        {"1150", 107.0756326794897},
        {"1200", 157.0756326794897},
        {"1250", 207.0756326794897}}},
      {"below zero, no tick at the ends",
       -30,
       {{57.0796326794897, 0}},  // the second region 0 to 200 exactly
       {5, 1},
       {{"0", 30},
        {"50", 107.0796326794897},
        {"100", 157.0796326794897},
        {"150", 207.0796326794897}}},
  };
  const View view = view_of(1, 300, -300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const formats::AlignmentDefinition def = definition(line_and_quarter(), c.start, c.equations);
    const PlanAlignment alignment = plan_alignment(def, 32);
    const std::vector<StationTick> ticks = station_ticks(view, alignment, c.interval);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      SCOPED_TRACE(c.ticks[i].station);
      EXPECT_EQ(station_text(ticks[i].station), c.ticks[i].station);
      // Where the alignment's own arithmetic puts the station's distance, and its left.
      const auto on = def.alignment.position(c.ticks[i].distance, 0);
      const auto left = def.alignment.position(c.ticks[i].distance, 1);
      ASSERT_TRUE(on && left);
      const Page at = on_page(view, on->x, on->y);
      const Page beside = on_page(view, left->x, left->y);
      EXPECT_NEAR(static_cast<double>(ticks[i].at.sx), at.x, 1e-6);
      EXPECT_NEAR(static_cast<double>(ticks[i].at.sy), at.y, 1e-6);
      EXPECT_NEAR(static_cast<double>(ticks[i].at.nx), beside.x - at.x, 1e-6);
      EXPECT_NEAR(static_cast<double>(ticks[i].at.ny), beside.y - at.y, 1e-6);
    }
  }
}

TEST(StationTexts, NameTheEndsAndBothSidesOfEachEquation) {
  const PlanAlignment ahead =
      plan_alignment(definition(line_and_quarter(), 1000, {{120, 1130}}), 32);
  EXPECT_EQ(end_station_text(ahead, false, 2), "1000.00");
  EXPECT_EQ(end_station_text(ahead, true, 2), "1267.08");  // 1130 + 137.0796
  EXPECT_EQ(equation_text(ahead, 0, 2), "1120.00 = 1130.00");

  const PlanAlignment two =
      plan_alignment(definition(line_and_quarter(), 0, {{50, 80}, {150, 140}}), 32);
  EXPECT_EQ(equation_text(two, 0, 2), "50.00 = 80.00");
  EXPECT_EQ(equation_text(two, 1, 3), "180.000 = 140.000");
  EXPECT_EQ(end_station_text(two, true, 2), "247.08");
}

// The perpendiculars of points off a base line and off an alignment, each from its foot,
// and their markers filled in the colour of their sides, outlined in the colours of the
// base line and then of the alignment.
TEST(SketchLayers, DrawPointsOffAnAlignmentFromTheirFeetInItsColour) {
  Plan plan;
  plan.lines.push_back({0, 0, 100, 0});
  plan.alignments.push_back(plan_alignment(definition(line_and_quarter()), 32));
  plan.points.push_back({50, -10, 0});     // 10 left of the base line, its foot (50, 0)
  plan.feet.push_back({150, 0});           // given, wherever it lies
  plan.points.push_back({150, 20, 0, 0});  // off the alignment, on its right
  plan.left = {true, false};
  const View view = view_of(1, 300, -300);  // sx = y + 300, sy = 300 - x
  std::string text;
  {
    io::BufferedWriter out(text);
    SvgWriter svg(out);
    draw_perpendiculars(svg, view, plan);
    draw_markers(svg, view, plan, "3.5", "1.5");
    out.flush();
  }
  EXPECT_EQ(text,
            "<g fill=\"none\" stroke=\"#999999\" stroke-width=\"0.6\">\n"
            "<path d=\"M300.00 250.00L290.00 250.00M300.00 150.00L320.00 150.00\"/>\n"
            "</g>\n"
            "<g class=\"left\" fill=\"#1f77b4\" stroke=\"#000000\" stroke-width=\"1.5\">\n"
            "<circle cx=\"290.00\" cy=\"250.00\" r=\"3.5\"/>\n</g>\n"
            "<g class=\"right\" fill=\"#ff7f0e\" stroke=\"#e377c2\" stroke-width=\"1.5\">\n"
            "<circle cx=\"320.00\" cy=\"150.00\" r=\"3.5\"/>\n</g>\n");
}

}  // namespace
}  // namespace offset_survey::sketch::sketch_alignment_test
