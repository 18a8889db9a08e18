// A sketch read back as the program wrote it, for the tests of what it marks: its texts by
// class, its markers by side, the paths of a class, and sketches of books made through the
// real binary.
#ifndef OFFSET_SURVEY_TESTS_SKETCH_PLAN_SVG_H
#define OFFSET_SURVEY_TESTS_SKETCH_PLAN_SVG_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_stations.h"
#include "sketch/sketch_text.h"
#include "support/temp_files.h"

namespace offset_survey::testing {

// A text of the sketch: where its baseline starts, its class and what it says.
struct PlanText {
  double x = 0;
  double y = 0;
  std::string kind;
  std::string text;
};

// Every text with a class, in the order written.
inline std::vector<PlanText> plan_texts(const std::string& svg) {
  std::vector<PlanText> texts;
  const std::string start = "<text class=\"";
  for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    PlanText text;
    const auto kind_end = svg.find('"', at + start.size());
    text.kind = svg.substr(at + start.size(), kind_end - at - start.size());
    if (std::sscanf(svg.c_str() + kind_end, "\" x=\"%lf\" y=\"%lf", &text.x, &text.y) != 2) {
      ADD_FAILURE() << svg.substr(at, 80);
    }
    const auto open_end = svg.find('>', at);
    text.text = svg.substr(open_end + 1, svg.find("</text>", open_end) - open_end - 1);
    texts.push_back(text);
  }
  return texts;
}

inline std::vector<std::string> plan_words(const std::vector<PlanText>& texts,
                                           std::string_view kind) {
  std::vector<std::string> words;
  for (const PlanText& t : texts) {
    if (t.kind == kind) words.push_back(t.text);
  }
  return words;
}

// The box a text is drawn in, by the program's own estimate of its width: a point's label
// in its font, every other text in the stations' (the same size).
inline sketch::Box plan_box(const PlanText& t) {
  const Ext size = t.kind == "label" ? sketch::kLabelFontSize : sketch::kStationFontSize;
  return sketch::text_box({t.x, t.y}, sketch::text_width(t.text, size), size);
}

inline bool boxes_overlap(const sketch::Box& a, const sketch::Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct PlanMarker {
  double cx = 0;
  double cy = 0;
  double r = 0;
};

// The circles in every group that opens with `group` ("<g class=\"left\"", ...).
inline std::vector<PlanMarker> plan_markers(const std::string& svg, std::string_view group) {
  std::vector<PlanMarker> markers;
  for (auto begin = svg.find(group); begin != std::string::npos;
       begin = svg.find(group, begin + 1)) {
    const auto end = svg.find("</g>", begin);
    const std::string start = "<circle cx=\"";
    for (auto at = svg.find(start, begin); at < end; at = svg.find(start, at + 1)) {
      PlanMarker m;
      if (std::sscanf(svg.c_str() + at + start.size(), "%lf\" cy=\"%lf\" r=\"%lf", &m.cx, &m.cy,
                      &m.r) == 3) {
        markers.push_back(m);
      }
    }
  }
  return markers;
}

// The first numbers of each path's data whose opening tag starts with `opening`, as many as
// it has up to `count`.
inline std::vector<std::vector<double>> path_numbers(const std::string& svg,
                                                     std::string_view opening, std::size_t count) {
  std::vector<std::vector<double>> paths;
  for (auto at = svg.find(opening); at != std::string::npos; at = svg.find(opening, at + 1)) {
    const auto d = svg.find(" d=\"", at);
    std::vector<double> numbers;
    const char* p = svg.c_str() + d + 4;
    while (numbers.size() < count) {
      while (*p == 'M' || *p == 'L' || *p == 'Z' || *p == ' ') ++p;
      char* end = nullptr;
      const double value = std::strtod(p, &end);
      if (end == p) break;
      numbers.push_back(value);
      p = end;
    }
    paths.push_back(numbers);
  }
  return paths;
}

// The sketch of `book` run with `arguments`, written in `folder`; the run in `run`.
inline std::string sketch_of(const TempFolder& folder, std::vector<std::string> arguments,
                             const std::string& book, ProgramRun* run = nullptr) {
  arguments.push_back("--sketch=" + folder / "plan.svg");
  const ProgramRun done = run_batch(arguments, book);
  if (run != nullptr) *run = done;
  return read_file(folder / "plan.svg");
}

inline const std::string kRoad = OFFSET_SURVEY_SOURCE_DIR "/examples/road.xml";

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_SKETCH_PLAN_SVG_H
