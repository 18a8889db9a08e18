// The sketch (--sketch FILE) through the real offset-survey-batch binary, read back as SVG
// for where its texts, markers and base lines lie, and rendered by rsvg-convert for what a
// label's box holds: no label over another, a marker or a base line, the letters, chainages,
// legend and scale bar of its base lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "sketch/picture_pixels.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_runs.h"
#include "sketch/sketch_text.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::sketch_test {
namespace {

// A text of the sketch as it was written: where it starts and what it says.
struct SvgText {
  double x = 0;
  double y = 0;
  std::string text;
};

// The texts of class `kind`, in the order they were written.
std::vector<SvgText> texts_of(const std::string& svg, std::string_view kind) {
  std::vector<SvgText> texts;
  const std::string start = "<text class=\"" + std::string(kind) + "\" x=\"";
  for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    SvgText text;
    char* end = nullptr;
    text.x = std::strtod(svg.c_str() + at + start.size(), &end);
    text.y = std::strtod(end + std::string_view("\" y=\"").size(), &end);
    const auto open_end = svg.find('>', at);
    const auto close = svg.find("</text>", open_end);
    text.text = svg.substr(open_end + 1, close - open_end - 1);
    texts.push_back(text);
  }
  return texts;
}

// The texts inside the group that starts with `group`, whatever their class.
std::vector<std::string> texts_in_group(const std::string& svg, std::string_view group) {
  std::vector<std::string> texts;
  const auto begin = svg.find(group);
  if (begin == std::string::npos) return texts;
  const auto end = svg.find("</g>", begin);
  for (auto at = svg.find("<text", begin); at < end; at = svg.find("<text", at + 1)) {
    const auto open_end = svg.find('>', at);
    texts.push_back(svg.substr(open_end + 1, svg.find("</text>", open_end) - open_end - 1));
  }
  return texts;
}

struct Segment {
  double x0, y0, x1, y1;
};

// The base lines from A to B on the page, in the order of the book.
std::vector<Segment> base_lines_of(const std::string& svg) {
  std::vector<Segment> lines;
  const std::string start = "<path d=\"M";
  for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    Segment line{};
    int used = 0;
    if (std::sscanf(svg.c_str() + at + start.size(), "%lf %lfL%lf %lf%n", &line.x0, &line.y0,
                    &line.x1, &line.y1, &used) != 4) {
      continue;
    }
    constexpr std::string_view kWidth = "\" stroke-width=\"1.5\"";
    if (std::string_view(svg).substr(at + start.size() + static_cast<std::size_t>(used),
                                     kWidth.size()) == kWidth) {
      lines.push_back(line);
    }
  }
  return lines;
}

struct Circle {
  double cx, cy, r;
};

// The markers: every circle above the legend.
std::vector<Circle> markers_of(const std::string& svg) {
  std::vector<Circle> circles;
  const auto legend = svg.find("<g id=\"legend\"");
  const std::string start = "<circle cx=\"";
  for (auto at = svg.find(start); at < legend; at = svg.find(start, at + 1)) {
    Circle c{};
    if (std::sscanf(svg.c_str() + at + start.size(), "%lf\" cy=\"%lf\" r=\"%lf", &c.cx, &c.cy,
                    &c.r) == 3) {
      circles.push_back(c);
    }
  }
  return circles;
}

using sketch::Box;

// A label's box by the program's own estimate of its text's width.
Box label_box(const SvgText& label) {
  return sketch::text_box({label.x, label.y},
                          sketch::text_width(label.text, sketch::kLabelFontSize),
                          sketch::kLabelFontSize);
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool meets_circle(const Box& box, const Circle& c) {
  const double x = std::clamp(c.cx, static_cast<double>(box.left), static_cast<double>(box.right));
  const double y = std::clamp(c.cy, static_cast<double>(box.top), static_cast<double>(box.bottom));
  return std::hypot(x - c.cx, y - c.cy) < c.r;
}

// Whether the segment, `reach` to each side, meets the box: the segment clipped to the box
// grown by `reach` (Liang and Barsky), a square-cornered superset of the stroke.
bool meets_segment(const Box& box, const Segment& s, double reach) {
  double t0 = 0;
  double t1 = 1;
  const auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  const double dx = s.x1 - s.x0;
  const double dy = s.y1 - s.y0;
  return clip(-dx, s.x0 - (static_cast<double>(box.left) - reach)) &&
         clip(dx, static_cast<double>(box.right) + reach - s.x0) &&
         clip(-dy, s.y0 - (static_cast<double>(box.top) - reach)) &&
         clip(dy, static_cast<double>(box.bottom) + reach - s.y0);
}

// The book a user found unreadable, of `points` points: four base lines around a block,
// each sharing its ends with the next, points spread up to 150 m to each side and one in
// fifty on its line. The same book every time.
std::string crowded_book(int points) {
  struct Line {
    const char* coordinates;
    double length;
  };
  const Line lines[] = {{"1000,2000,1300,2400", 500},
                        {"1300,2400,1300,2700", 300},
                        {"1300,2700,900,2900", 447.21},
                        {"900,2900,1000,2000", 905.54}};
  std::uint32_t state = 20261215;
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;
  };
  std::string book = "point,xa,ya,xb,yb,length,chainage,offset,side\n";
  std::array<char, 160> row{};
  for (int i = 0; i < points; ++i) {
    const Line& line = lines[i % 4];
    const double chainage = next() * line.length;
    const double offset = i % 50 == 0 ? 0 : next() * 150;
    std::snprintf(row.data(), row.size(), "P%d,%s,%.2f,%.2f,%.2f,%s\n", i + 1, line.coordinates,
                  line.length, chainage, offset, next() < 0.5 ? "left" : "right");
    book += row.data();
  }
  return book;
}

// The number in the subtitle's ", N ids left out for room", or 0.
std::size_t left_out(const std::string& svg) {
  const auto at = svg.find(" left out for room");
  if (at == std::string::npos) return 0;
  const auto begin = svg.rfind(", ", at) + 2;
  return std::stoul(svg.substr(begin, at - begin));
}

// At 5,000 points the labels were a black mass over the base lines. Now no label covers
// another, a marker or a base line; the rest are left out and counted.
TEST(Sketch, NoLabelCoversAnotherOrAMarkerOrABaseLine) {
  const TempFolder folder;
  write_file(folder / "crowded.csv", crowded_book(5000));
  const ProgramRun run = run_sketch({"--sketch=" + folder / "plan.svg", folder / "crowded.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(folder / "plan.svg");
  const std::vector<SvgText> labels = texts_of(svg, "label");
  const std::vector<Circle> markers = markers_of(svg);
  const std::vector<Segment> lines = base_lines_of(svg);
  ASSERT_EQ(markers.size(), 5000u);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(labels.size() + left_out(svg), 5000u);
  EXPECT_GT(labels.size(), 50u) << "the labels with room around the crowd are placed";

  std::vector<Box> boxes(labels.size());
  std::transform(labels.begin(), labels.end(), boxes.begin(), label_box);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(labels[i].text);
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      EXPECT_FALSE(overlap(boxes[i], boxes[j])) << "covers " << labels[j].text;
    }
    for (const Circle& marker : markers) {
      EXPECT_FALSE(meets_circle(boxes[i], marker))
          << "covers the marker at " << marker.cx << ' ' << marker.cy;
    }
    for (const Segment& line : lines) {
      EXPECT_FALSE(meets_segment(boxes[i], line, 0.75)) << "covers a base line";
    }
    if (HasFailure()) return;  // one label's failures are enough to read
  }
}

// A foot 1e300 m beyond a line 1e-300 m long lies at t = 1e600, beyond every double: kept
// as a double it was infinite, and the sketch of such a book crashed.
TEST(Sketch, DrawsFeetFarBeyondAShortLine) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  const ProgramRun run = run_sketch({"--base=0,0,1e-300,1e-300", "--sketch=" + folder / "plan.svg"},
                                    "chainage,offset,side\n1e300,1,left\n-1e300,5,right\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(parses(xmllint, folder / "plan.svg"));
  const std::string svg = read_file(folder / "plan.svg");
  EXPECT_EQ(occurrences(svg, "stroke-dasharray"), 1u) << "the line drawn on to both feet";
  EXPECT_EQ(texts_of(svg, "label").size(), 2u);
  EXPECT_NE(svg.find("ticks every 1\xC3\x97"
                     "10\xE2\x81\xBB\xC2\xB3\xE2\x81\xB0\xC2\xB9 m from A"),
            std::string::npos);  // 1×10⁻³⁰¹ m
}

#if OFFSET_SURVEY_HAVE_PNG
// The box the program reckons for a label holds everything rsvg-convert draws of it: the
// picture with the labels and without differs only inside their boxes.
TEST(Sketch, LabelBoxesHoldWhatIsDrawn) {
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  const TempFolder folder;
  write_file(folder / "wide.csv",
             "point,chainage,offset,side\n"
             "WWWWMMMM,10,30,left\n"
             "mmm@@@%%%,30,30,right\n"
             "iiijjj|||lll,50,30,left\n"
             "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad \xd0\x96,70,30,right\n"
             "Qgjpy_()[]{},90,30,left\n"
             "\"&<>\"\"'&<>\"\"'\",110,30,right\n");
  ASSERT_EQ(run_sketch({"--base=0,0,120,0", "--sketch=" + folder / "plan.svg", folder / "wide.csv"})
                .status,
            0);
  const std::string svg = read_file(folder / "plan.svg");
  const std::vector<SvgText> labels = texts_of(svg, "label");
  ASSERT_EQ(labels.size(), 6u);
  const auto begin = svg.find("<g class=\"labels\"");
  const auto end = svg.find("</g>", begin);
  std::string unlabelled = svg;
  unlabelled.replace(begin, end - begin, "<g>");
  write_file(folder / "unlabelled.svg", unlabelled);

  Image with;
  Image without;
  render_file(rsvg, folder / "plan.svg", with);
  render_file(rsvg, folder / "unlabelled.svg", without);
  if (HasFatalFailure()) return;
  ASSERT_EQ(with.width, without.width);
  std::vector<std::size_t> inked(labels.size(), 0);
  for (std::size_t row = 0; row < with.height; ++row) {
    for (std::size_t column = 0; column < with.width; ++column) {
      const std::size_t at = (row * with.width + column) * 3;
      if (std::equal(&with.rgb[at], &with.rgb[at + 3], &without.rgb[at])) continue;
      // The pixel's square meets some label's box.
      const Box pixel{static_cast<long double>(column), static_cast<long double>(row),
                      static_cast<long double>(column + 1), static_cast<long double>(row + 1)};
      bool inside = false;
      for (std::size_t i = 0; i < labels.size(); ++i) {
        if (overlap(pixel, label_box(labels[i]))) {
          inside = true;
          ++inked[i];
        }
      }
      EXPECT_TRUE(inside) << "a label's ink at column " << column << ", row " << row;
      if (HasFailure()) return;
    }
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GT(inked[i], 10u) << labels[i].text << " drew nothing";
  }
}
#endif

// What a user missed in the sketch, each in a book that shows it.
TEST(Sketch, NamesItsBaseLinesChainagesAndScale) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string book;
    std::function<void(const std::string& svg)> check;
  };
  // 14 base lines side by side to the north, one point each.
  std::string fourteen = "point,xa,ya,xb,yb,chainage,offset,side\n";
  for (int i = 0; i < 14; ++i) {
    fourteen += "L" + std::to_string(i) + ",0," + std::to_string(100 * i) + ",50," +
                std::to_string(100 * i) + ",25,10,left\n";
  }
  const Case cases[] = {
      {"the letters of two lines that share an end are each by its own line",
       {},
       "point,xa,ya,xb,yb,chainage,offset,side\n"
       "1,1000,2000,1300,2400,100,20,left\n"
       "2,1300,2400,1300,2700,50,12.5,left\n",
       [](const std::string& svg) {
         const std::vector<Segment> lines = base_lines_of(svg);
         const std::vector<SvgText> ends = texts_of(svg, "end");
         ASSERT_EQ(lines.size(), 2u);
         ASSERT_EQ(ends.size(), 4u);
         for (std::size_t i = 0; i < ends.size(); ++i) {
           const Segment& line = lines[i / 2];
           SCOPED_TRACE(ends[i].text + " of line " + std::to_string(i / 2 + 1));
           EXPECT_EQ(ends[i].text, i % 2 == 0 ? "A" : "B");
           const Box box = sketch::text_box({ends[i].x, ends[i].y},
                                            sketch::kLetterWidth * sketch::kLetterFontSize,
                                            sketch::kLetterFontSize);
           const double cx = static_cast<double>(box.left + box.right) / 2;
           const double cy = static_cast<double>(box.top + box.bottom) / 2;
           const double length = std::hypot(line.x1 - line.x0, line.y1 - line.y0);
           const double ux = (line.x1 - line.x0) / length;
           const double uy = (line.y1 - line.y0) / length;
           // Along its own line from A, and beside it.
           const double along = (cx - line.x0) * ux + (cy - line.y0) * uy;
           const double beside = std::abs((cx - line.x0) * uy - (cy - line.y0) * ux);
           if (i % 2 == 0) {
             EXPECT_GT(along, 0);
             EXPECT_LT(along, 25);
           } else {
             EXPECT_GT(along, length - 25);
             EXPECT_LT(along, length);
           }
           EXPECT_LT(beside, 20);
           for (std::size_t j = 0; j < i; ++j) {
             EXPECT_FALSE(
                 overlap(box, sketch::text_box({ends[j].x, ends[j].y},
                                               sketch::kLetterWidth * sketch::kLetterFontSize,
                                               sketch::kLetterFontSize)));
           }
         }
       }},
      {"every fifth tick is labelled with its chainage, beside its tick",
       {"--base=0,0,1500,0"},
       "chainage,offset,side\n750,10,left\n",
       [](const std::string& svg) {
         EXPECT_NE(svg.find("ticks every 100 m from A"), std::string::npos);
         const std::vector<SvgText> chainages = texts_of(svg, "chainage");
         const std::vector<Segment> lines = base_lines_of(svg);
         ASSERT_EQ(chainages.size(), 2u);
         ASSERT_EQ(lines.size(), 1u);
         const char* texts[] = {"500 m", "1 km"};
         for (std::size_t i = 0; i < 2; ++i) {
           EXPECT_EQ(chainages[i].text, texts[i]);
           const Segment& line = lines.front();
           const double t = 500.0 * static_cast<double>(i + 1) / 1500;
           const double tick_x = line.x0 + t * (line.x1 - line.x0);
           const double tick_y = line.y0 + t * (line.y1 - line.y0);
           const Box box =
               sketch::text_box({chainages[i].x, chainages[i].y},
                                sketch::text_width(chainages[i].text, sketch::kChainageFontSize),
                                sketch::kChainageFontSize);
           EXPECT_LT(std::abs(static_cast<double>(box.top + box.bottom) / 2 - tick_y), 2);
           EXPECT_LT(std::abs(static_cast<double>(box.left + box.right) / 2 - tick_x), 40);
           EXPECT_FALSE(meets_segment(box, line, 0.75));
         }
       }},
      {"the legend names each base line with its points' outline, then how many more",
       {},
       fourteen,
       [](const std::string& svg) {
         const std::vector<std::string> texts = texts_in_group(svg, "<g id=\"legend\"");
         ASSERT_EQ(texts.size(), 14u);  // a heading, 12 base lines, and the rest
         for (int i = 0; i < 12; ++i) {
           const std::string y = std::to_string(100 * i);
           std::string entry = "L" + std::to_string(i);
           entry.append(": A (0, ").append(y).append("), B (50, ").append(y).append(")");
           EXPECT_EQ(texts[static_cast<std::size_t>(i) + 1], entry);
         }
         EXPECT_EQ(texts.back(), "and 2 more");
         const auto legend = svg.find("<g id=\"legend\"");
         const char* colours[] = {"#000000", "#e377c2", "#17becf", "#8c564b",
                                  "#bcbd22", "#7f7f7f", "#000000"};
         auto at = legend;
         for (const char* colour : colours) {
           at = svg.find("<circle ", at + 1);
           ASSERT_NE(at, std::string::npos);
           EXPECT_EQ(svg.substr(svg.find("stroke=\"", at) + 8, 7), colour);
         }
       }},
      {"a far outlier gives a short scale label with its unit",
       {"--base=0,0,100,0"},
       "chainage,offset,side\n50,1,left\n1e300,1,left\n",
       [](const std::string& svg) {
         const std::vector<std::string> bar = texts_in_group(svg, "<g id=\"scale-bar\"");
         ASSERT_EQ(bar.size(), 2u);
         // 200 units are 2.5e299 m at this scale; the round length below is 2e299 m.
         EXPECT_EQ(bar[1],
                   "2\xC3\x97"
                   "10\xC2\xB2\xE2\x81\xB9\xE2\x81\xB6 km");  // 2×10²⁹⁶ km
         std::size_t digits = 0;
         for (const char byte : svg) {
           digits = byte >= '0' && byte <= '9' ? digits + 1 : 0;
           ASSERT_LT(digits, 20u) << "a number too long to read";
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--sketch=" + folder / "plan.svg");
    const ProgramRun run = run_sketch(arguments, c.book);
    ASSERT_EQ(run.status, 0) << run.err;
    c.check(read_file(folder / "plan.svg"));
  }
}

}  // namespace
}  // namespace offset_survey::testing::sketch_test
