// The sketch (--sketch FILE) through the real offset-survey-batch binary: rendered by
// rsvg-convert and read back by its pixels, checked by xmllint, read back as SVG for where
// its texts lie, and the file's fate when a run fails. The markers' colours, #1f77b4 on the
// left and #ff7f0e on the right, and the north arrow's, #0b3d2e, are the picture's
// documented colours; nothing else is drawn in them but the key to the marks below the
// scale bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "sketch/picture_pixels.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_text.h"
#include "support/temp_files.h"
#include "support/tools.h"

namespace offset_survey::testing::sketch_test {
namespace {

namespace fs = std::filesystem;

ProgramRun run_batch(std::vector<std::string> arguments, std::string input = {}) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = std::move(arguments);
  options.input_pieces = {std::move(input)};
  options.time_limit = std::chrono::seconds(120);
  return run_program(options);
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

constexpr Rgb kNorthArrow{0x0b, 0x3d, 0x2e};

#if OFFSET_SURVEY_HAVE_PNG
// The sketch of `book` (with `arguments`) as rsvg-convert renders it, and its SVG text.
void render(const std::string& rsvg, const std::vector<std::string>& arguments,
            const std::string& book, Image& image, std::string* svg = nullptr) {
  const TempFolder folder;
  std::vector<std::string> all = arguments;
  all.push_back("--sketch=" + folder / "plan.svg");
  const ProgramRun run = run_batch(all, book);
  ASSERT_EQ(run.status, 0) << run.err;
  if (svg != nullptr) *svg = read_file(folder / "plan.svg");
  render_file(rsvg, folder / "plan.svg", image);
}
#endif

// Where the legend begins, from its group's transform: the rows of the page above it.
std::size_t legend_top(const std::string& svg) {
  const std::string start = "<g id=\"legend\" transform=\"translate(";
  const auto at = svg.find(start);
  if (at == std::string::npos) return std::string::npos;
  double x = 0;
  double y = 0;
  if (std::sscanf(svg.c_str() + at + start.size(), "%lf %lf", &x, &y) != 2) return 0;
  return static_cast<std::size_t>(y);
}

enum class Half { left, right, upper, lower };

TEST(Sketch, DrawsEachPointOnItsSideNorthUp) {
#if !OFFSET_SURVEY_HAVE_PNG
  SKIP_OR_FAIL() << "built without libpng (Debian package libpng-dev)";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  // One point 100 m from a 100 m base line: the point lies at one edge of the plan and the
  // line at the other, so its marker is in the half of the picture its side points to.
  struct Case {
    const char* what;
    const char* base;
    const char* side;
    Half half;
  };
  const Case cases[] = {
      {"AB to the north, left is west", "--base=0,0,100,0", "left", Half::left},
      {"AB to the north, right is east", "--base=0,0,100,0", "right", Half::right},
      {"AB to the south, left is east", "--base=100,0,0,0", "left", Half::right},
      {"AB to the south, right is west", "--base=100,0,0,0", "right", Half::left},
      {"AB to the east, left is north", "--base=0,0,0,100", "left", Half::upper},
      {"AB to the east, right is south", "--base=0,0,0,100", "right", Half::lower},
      {"AB to the west, left is south", "--base=0,100,0,0", "left", Half::lower},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    std::string svg;
    render(rsvg, {c.base}, std::string("chainage,offset,side\n50,100,") + c.side + "\n", image,
           &svg);
    if (HasFatalFailure()) return;
    double sum_column = 0;
    double sum_row = 0;
    std::size_t count = 0;
    const std::size_t plan_rows = std::min(image.height, legend_top(svg));
    ASSERT_LT(plan_rows, image.height) << "no legend";
    for (std::size_t row = 0; row < plan_rows; ++row) {
      for (std::size_t column = 0; column < image.width; ++column) {
        if (!image.is(column, row, std::string_view(c.side) == "left" ? kLeftMarker : kRightMarker))
          continue;
        sum_column += static_cast<double>(column);
        sum_row += static_cast<double>(row);
        ++count;
      }
    }
    ASSERT_GT(count, 10u) << "no marker drawn";
    const double column = sum_column / static_cast<double>(count);
    const double row = sum_row / static_cast<double>(count);
    const double middle_column = static_cast<double>(image.width) / 2;
    const double middle_row = static_cast<double>(image.height) / 2;
    switch (c.half) {
      case Half::left: EXPECT_LT(column, middle_column - 200); break;
      case Half::right: EXPECT_GT(column, middle_column + 200); break;
      case Half::upper: EXPECT_LT(row, middle_row - 200); break;
      case Half::lower: EXPECT_GT(row, middle_row + 200); break;
    }
  }

  // The north arrow: an arrowhead, narrow at the top and wide at the bottom, at the top.
  Image image;
  render(rsvg, {"--base=0,0,100,0"}, "chainage,offset,side\n50,10,left\n", image);
  if (HasFatalFailure()) return;
  std::vector<std::size_t> widths;  // of each row that has the arrow's colour
  std::size_t first_row = 0;
  for (std::size_t row = 0; row < image.height; ++row) {
    std::size_t width = 0;
    for (std::size_t column = 0; column < image.width; ++column) {
      if (image.is(column, row, kNorthArrow)) ++width;
    }
    if (width > 0 && widths.empty()) first_row = row;
    if (width > 0) widths.push_back(width);
  }
  ASSERT_GE(widths.size(), 20u) << "no north arrow drawn";
  EXPECT_LT(first_row, image.height / 4);
  const auto widest = std::max_element(widths.begin(), widths.end());
  EXPECT_GT(widest - widths.begin(), static_cast<std::ptrdiff_t>(widths.size() / 2));
  EXPECT_LT(3 * widths.front(), *widest);
#endif
}

TEST(Sketch, EscapesEveryTextFromTheBook) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  const std::string book = folder / "a&b <c>.csv";
  write_file(book,
             "point,chainage,offset,side\n"
             "<script>alert(1)</script>,10,5,left\n"
             "&,20,5,left\n"
             "\"say \"\"no\"\" 'here'\",30,5,right\n"
             "ctl\x01\x1b[31m,40,5,left\n"
             "bad\xff\xc0\xaf\xed\xa0\x80utf8,50,5,right\n"
             "\xc3\xa9t\xc3\xa9 \xe2\x82\xac,60,5,left\n"
             "abcdefghijklmnopqrstuvwxyz0123456789,70,5,left\n"
             ",80,5,left\n");
  const ProgramRun run = run_batch({"--base=0,0,100,0", "--sketch=" + folder / "plan.svg", book});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(folder / "plan.svg");
  EXPECT_TRUE(parses(xmllint, folder / "plan.svg"));

  EXPECT_EQ(svg.find("<script"), std::string::npos);
  const char* shown[] = {
      ">&lt;script&gt;alert(1)&lt;/script&gt;</text>",
      ">&amp;</text>",
      ">say &quot;no&quot; &apos;here&apos;</text>",
      // Control bytes and bytes that are not UTF-8 (an overlong form, a surrogate) become
      // U+FFFD, each byte of a bad sequence one.
      ">ctl\xef\xbf\xbd\xef\xbf\xbd[31m</text>",
      ">bad\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdutf8</text>",
      ">\xc3\xa9t\xc3\xa9 \xe2\x82\xac</text>",                // good UTF-8 stays
      ">abcdefghijklmnopqrstuvwxyz012345\xe2\x80\xa6</text>",  // 32 bytes, then "…"
      ">9</text>",                                             // no id: the line of its row
      "<title>a&amp;b &lt;c&gt;.csv</title>",
  };
  for (const char* text : shown) EXPECT_NE(svg.find(text), std::string::npos) << text;
}

TEST(Sketch, TitleIsTheBooksFileName) {
  const TempFolder folder;
  write_file(folder / "field.csv", "chainage,offset,side\n1,1,l\n");
  const std::string sketch = "--sketch=" + folder / "plan.svg";
  ASSERT_EQ(run_batch({"--base=0,0,100,0", sketch, folder / "field.csv"}).status, 0);
  EXPECT_NE(read_file(folder / "plan.svg").find("<title>field.csv</title>"), std::string::npos);
  ASSERT_EQ(run_batch({"--base=0,0,100,0", sketch}, "chainage,offset,side\n1,1,l\n").status, 0);
  EXPECT_NE(read_file(folder / "plan.svg").find("<title>standard input</title>"),
            std::string::npos);
}

TEST(Sketch, ResultsAreTheSameWithASketch) {
  const TempFolder folder;
  const std::string book =
      "point,chainage,offset,side\n1,100,20,left\n2,100,20,right\n3,1e300,1,left\n4,-7,0,r\n";
  const ProgramRun plain = run_batch({"--base=1000,2000,1300,2400,499.9", "--keep-going"}, book);
  const ProgramRun drawn = run_batch(
      {"--base=1000,2000,1300,2400,499.9", "--keep-going", "--sketch=" + folder / "plan.svg"},
      book);
  EXPECT_EQ(drawn.out, plain.out);
  EXPECT_EQ(drawn.err, plain.err);
  EXPECT_EQ(drawn.status, plain.status);
}

TEST(Sketch, FailedRowsAreNotDrawnAndFatalRunsDrawNothing) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  const ProgramRun failed =
      run_batch({"--base=0,0,100,0", "--keep-going", "--sketch=" + plan},
                "point,chainage,offset,side\nP1,10,5,left\nP2,x,5,left\nP3,30,5,right\n");
  EXPECT_EQ(failed.status, 1);
  const std::string svg = read_file(plan);
  EXPECT_NE(svg.find(">P1</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">P2</text>"), std::string::npos);
  EXPECT_NE(svg.find(">P3</text>"), std::string::npos);

  // A book that cannot be computed leaves the sketch of the last run as it was, and no
  // file of its own beside it.
  const ProgramRun fatal =
      run_batch({"--base=0,0,100,0", "--sketch=" + plan}, "point,chainage,offset\n1,10,5\n");
  EXPECT_EQ(fatal.status, 2);
  EXPECT_EQ(read_file(plan), svg);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"plan.svg"});
}

TEST(Sketch, ReportsASketchThatCannotBeWritten) {
  const TempFolder folder;
  const std::string plan = folder / "missing/plan.svg";
  const ProgramRun run =
      run_batch({"--base=0,0,100,0", "--sketch=" + plan}, "chainage,offset,side\n10,5,left\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "offset-survey-batch: cannot write '" + plan + "': No such file or directory\n");
  EXPECT_EQ(run.status, 2);

  const ProgramRun to_output =
      run_batch({"--base=0,0,100,0", "--sketch=-"}, "chainage,offset,side\n10,5,left\n");
  EXPECT_EQ(to_output.out, "");
  EXPECT_EQ(to_output.err,
            "offset-survey-batch: --sketch: standard output carries the results; give the "
            "sketch a file name\n");
  EXPECT_EQ(to_output.status, 2);
}

// A sketch whose writing fails (here: beyond the file size limit) is said once, ends the run
// with status 2, and leaves the earlier sketch as it was and nothing beside it.
TEST(Sketch, AFailedWriteLeavesTheEarlierSketch) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  write_file(plan, "the earlier sketch");
  std::string book = "chainage,offset,side\n";
  for (int i = 0; i < 100; ++i) book += "10,5,left\n";
  const ProgramRun run = run_batch_within(4096, {"--base=0,0,100,0", "--sketch=" + plan}, book);
  EXPECT_EQ(run.err, "offset-survey-batch: cannot write '" + plan + "': File too large\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(read_file(plan), "the earlier sketch");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"plan.svg"});
}

TEST(Sketch, StopsAddingPointsAfterAMillion) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  std::string book = "chainage,offset,side\n";
  for (int i = 0; i <= 1'000'000; ++i) book += "1,1,l\n";
  write_file(folder / "big.csv", book);
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = {"--base=0,0,10,0", "--sketch=" + folder / "plan.svg", folder / "big.csv"};
  options.stdout_path = "/dev/null";
  options.time_limit = std::chrono::seconds(300);
  const ProgramRun run = run_program(options);
  EXPECT_EQ(run.err,
            "offset-survey-batch: --sketch: more than 1000000 points; the sketch shows the first "
            "1000000\n");
  EXPECT_EQ(run.status, 0);
  const std::string svg = read_file(folder / "plan.svg");
  EXPECT_EQ(occurrences(svg, "<circle "), 1'000'002u) << "the markers and the key's two";
  // Beyond 100000 points, markers only: the title, the subtitle, N, the scale bar's two
  // texts, the legend's heading and one base line, and the key's heading and two sides.
  EXPECT_EQ(occurrences(svg, "<text"), 10u);
  EXPECT_EQ(occurrences(svg, "class=\"label\""), 0u);
  EXPECT_NE(svg.find("no ids beyond 100000 points"), std::string::npos);
  EXPECT_TRUE(parses(xmllint, folder / "plan.svg"));
}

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
  const ProgramRun run = run_batch({"--sketch=" + folder / "plan.svg", folder / "crowded.csv"});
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
  const ProgramRun run = run_batch({"--base=0,0,1e-300,1e-300", "--sketch=" + folder / "plan.svg"},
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
  ASSERT_EQ(run_batch({"--base=0,0,120,0", "--sketch=" + folder / "plan.svg", folder / "wide.csv"})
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
         const char* colours[] = {"#000000", "#8c564b", "#e377c2", "#17becf",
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
    const ProgramRun run = run_batch(arguments, c.book);
    ASSERT_EQ(run.status, 0) << run.err;
    c.check(read_file(folder / "plan.svg"));
  }
}

// The README's field-book example and the sketch beside it: what the program draws of that
// book today is the committed picture.
TEST(Sketch, ReadmePictureIsWhatTheProgramDraws) {
  const std::string readme = read_file(OFFSET_SURVEY_SOURCE_DIR "/README.md");
  const std::string heading = "`book.csv`:\n\n```text\n";
  const auto begin = readme.find(heading);
  ASSERT_NE(begin, std::string::npos) << "the README's book.csv example is not found";
  EXPECT_NE(readme.find("](docs/field-book.svg)"), std::string::npos) << "no image link";
  const auto book_begin = begin + heading.size();
  const auto book_end = readme.find("```\n", book_begin);
  ASSERT_NE(book_end, std::string::npos);

  const TempFolder folder;
  write_file(folder / "book.csv", readme.substr(book_begin, book_end - book_begin));
  const ProgramRun run = run_batch({"--sketch=" + folder / "field-book.svg", folder / "book.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(folder / "field-book.svg"),
            read_file(OFFSET_SURVEY_SOURCE_DIR "/docs/field-book.svg"))
      << "docs/field-book.svg is not what the program draws: write it anew with\n"
         "  build/offset-survey-batch --sketch docs/field-book.svg book.csv";
}

// The sketch never takes the place of what it must not: the book (under any name, or as
// standard input), a symbolic link, a directory or a device. Each is refused before the
// book is read, with nothing written and the target as it was.
TEST(SketchFile, RefusesTargetsItMustNotReplace) {
  const TempFolder folder;
  const std::string book = folder / "book.csv";
  const std::string book_text = "chainage,offset,side\n10,5,left\n";
  write_file(book, book_text);
  ASSERT_EQ(::link(book.c_str(), (folder / "hard.csv").c_str()), 0);
  write_file(folder / "old.svg", "the old sketch");
  fs::create_symlink(folder / "old.svg", folder / "link.svg");
  fs::create_directory(folder / "plans");

  struct Case {
    const char* what;
    std::string sketch;
    bool book_on_stdin;
    std::string refused;
  };
  const std::string same = "it is the field book";
  const Case cases[] = {
      {"the book", book, false, same},
      {"the book by another spelling", folder / "plans/../book.csv", false, same},
      {"a hard link to the book", folder / "hard.csv", false, same},
      {"the file standard input reads", book, true, same},
      {"a symbolic link", folder / "link.svg", false, "it is a symbolic link"},
      {"a directory", folder / "plans", false, "it is not a regular file"},
      {"a device", "/dev/null", false, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.binary = OFFSET_SURVEY_BATCH_BINARY;
    options.arguments = {"--base=0,0,100,0", "--sketch=" + c.sketch};
    if (c.book_on_stdin) {
      options.stdin_path = book;
    } else {
      options.arguments.push_back(book);
    }
    const ProgramRun run = run_program(options);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "offset-survey-batch: --sketch: will not write over '" + c.sketch +
                           "': " + c.refused + "\n");
    EXPECT_EQ(run.status, 2);
  }
  EXPECT_EQ(read_file(book), book_text);
  EXPECT_TRUE(fs::is_symlink(folder / "link.svg"));
  EXPECT_EQ(read_file(folder / "old.svg"), "the old sketch");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 5);
}

TEST(SketchFile, ASketchWrittenAnewKeepsItsPermissionBits) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  write_file(plan, "the old sketch");
  fs::permissions(plan, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ProgramRun run =
      run_batch({"--base=0,0,100,0", "--sketch=" + plan}, "chainage,offset,side\n10,5,left\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(read_file(plan), "the old sketch");
  EXPECT_EQ(fs::status(plan).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// `tail -f book.csv | offset-survey-batch --sketch plan.svg` always ends by a signal: the
// unfinished sketch is removed, the old one stays, and the program dies of that signal, as a
// shell expects (status 128 + N).
TEST(SketchFile, ASignalLeavesTheOldSketchAndNothingBesideIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const TempFolder folder;
    const std::string plan = folder / "plan.svg";
    write_file(plan, "the old sketch");
    InteractiveRun run(Console::pipes, OFFSET_SURVEY_BATCH_BINARY,
                       {"--base=0,0,100,0", "--sketch=" + plan});
    run.type("chainage,offset,side\n10,5,left\n");
    const std::string first = "chainage,offset,side,x,y\n10,5,left,10.00,-5.00\n";
    ASSERT_EQ(run.output_until(first.size()), first);
    ASSERT_EQ(::kill(run.pid(), signal), 0);
    const ProgramRun end = run.finish();
    EXPECT_EQ(end.signal, signal);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file(plan), "the old sketch");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace offset_survey::testing::sketch_test
