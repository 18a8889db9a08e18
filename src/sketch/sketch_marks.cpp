#include "sketch/sketch_marks.h"

#include <algorithm>
#include <array>
#include <string>

#include "sketch/sketch_stations.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch {

namespace {

constexpr Ext kKeyFontSize = 11;
constexpr Ext kKeyRow = 15;
constexpr Ext kKeyIndent = 14;  // the text after its sample
constexpr std::size_t kLinesPerPath = 1000;

struct Judgement {
  Stake stake;
  std::string_view name;
  const char* colour;
};
constexpr std::array<Judgement, 3> kJudgements{{{Stake::within, "within", kWithinColour},
                                                {Stake::outside, "outside", kOutsideColour},
                                                {Stake::unjudged, "unjudged", kUnjudgedColour}}};

// One row of the key: what its sample is, and its text.
enum class Sample { left, right, key, within, outside, unjudged };
struct KeyRow {
  Sample sample;
  std::string_view text;
};

std::vector<KeyRow> rows_of(const MarksShown& shown) {
  std::vector<KeyRow> rows;
  if (shown.points) {
    rows.push_back({Sample::left, "point left of its base line or alignment"});
    rows.push_back({Sample::right, "point right of its base line or alignment"});
  }
  if (shown.keys)
    rows.push_back({Sample::key, "key point: its kind (TS, SC, PC, ...) and station"});
  if (shown.judged) {
    rows.push_back(
        {Sample::within, "staked within the tolerance: dot where measured, line to design"});
    rows.push_back({Sample::outside, "staked outside the tolerance: ringed, dot where measured"});
  }
  if (shown.unjudged) {
    rows.push_back(
        {Sample::unjudged, "staked, no tolerance given: dot where measured, line to design"});
  }
  return rows;
}

constexpr std::string_view kHeading = "marks";

void sample(SvgWriter& svg, Sample what, Ext middle) {
  switch (what) {
    case Sample::left:
    case Sample::right:
      svg << "<circle cx=\"4.5\" cy=\"" << middle << "\" r=\"3.5\" fill=\""
          << (what == Sample::left ? kLeftColour : kRightColour) << "\"/>\n";
      return;
    case Sample::key:
      svg << "<path fill=\"" << kKeyPointColour << "\" d=\"M4.5 " << middle - kKeyReach << "L7.5 "
          << middle << "L4.5 " << middle + kKeyReach << "L1.5 " << middle << "Z\"/>\n";
      return;
    case Sample::within:
    case Sample::outside:
    case Sample::unjudged: {
      const char* colour = what == Sample::within    ? kWithinColour
                           : what == Sample::outside ? kOutsideColour
                                                     : kUnjudgedColour;
      svg << "<path fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" d=\"M0 " << middle
          << "L9 " << middle << "\"/>\n";
      return;
    }
  }
}

}  // namespace

void draw_stakes(SvgWriter& svg, const View& view, const Plan& plan, std::string_view radius,
                 std::string_view ring) {
  for (const Judgement& judgement : kJudgements) {
    const auto judged = [&](const PlanStake& s) { return s.judged == judgement.stake; };
    if (std::none_of(plan.stakes.begin(), plan.stakes.end(), judged)) continue;
    svg << "<g class=\"" << judgement.name << "\" fill=\"" << judgement.colour << "\" stroke=\""
        << judgement.colour << "\">\n";
    std::size_t in_path = 0;
    for (const PlanStake& s : plan.stakes) {
      if (!judged(s)) continue;
      const PlanPoint& design = plan.points[s.point];
      svg << (in_path == 0 ? "<path fill=\"none\" stroke-width=\"1.5\" d=\"" : "") << 'M'
          << view.sx(design.y) << ' ' << view.sy(design.x) << 'L' << view.sx(s.y) << ' '
          << view.sy(s.x);
      if (++in_path == kLinesPerPath) {
        svg << "\"/>\n";
        in_path = 0;
      }
    }
    if (in_path > 0) svg << "\"/>\n";
    for (const PlanStake& s : plan.stakes) {
      if (!judged(s)) continue;
      // Where the staked point lies a hair from its design, as it mostly does, the line is
      // too short to see: the dot, edged in white, shows the verdict on the marker, and a
      // ring round the marker makes a point outside the tolerance stand out on a full page.
      if (judgement.stake == Stake::outside) {
        const PlanPoint& design = plan.points[s.point];
        svg << "<circle cx=\"" << view.sx(design.y) << "\" cy=\"" << view.sy(design.x) << "\" r=\""
            << ring << "\" fill=\"none\" stroke-width=\"1.5\"/>\n";
      }
      svg << "<circle cx=\"" << view.sx(s.y) << "\" cy=\"" << view.sy(s.x) << "\" r=\"" << radius
          << "\" stroke=\"#ffffff\" stroke-width=\"0.6\"/>\n";
    }
    svg << "</g>\n";
  }
}

MarksShown marks_of(const Plan& plan) {
  MarksShown shown;
  shown.points = !plan.points.empty();
  shown.keys = std::any_of(plan.alignments.begin(), plan.alignments.end(),
                           [](const PlanAlignment& a) { return !a.keys.empty(); });
  for (const PlanStake& s : plan.stakes) {
    (s.judged == Stake::unjudged ? shown.unjudged : shown.judged) = true;
  }
  return shown;
}

Ext marks_width(const MarksShown& shown) {
  const std::vector<KeyRow> rows = rows_of(shown);
  if (rows.empty()) return 0;
  Ext widest = text_width(kHeading, kKeyFontSize);
  for (const KeyRow& row : rows) {
    widest = std::max(widest, kKeyIndent + text_width(row.text, kKeyFontSize));
  }
  return 16 + widest + 16;
}

Ext marks_height(const MarksShown& shown) {
  const std::size_t rows = rows_of(shown).size();
  return rows == 0 ? 0 : static_cast<Ext>(rows + 1) * kKeyRow + 4;
}

void draw_marks(SvgWriter& svg, Ext top, const MarksShown& shown) {
  const std::vector<KeyRow> rows = rows_of(shown);
  if (rows.empty()) return;
  svg << "<g id=\"marks\" transform=\"translate(16 " << top
      << ")\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\">\n"
      << "<text x=\"0\" y=\"11\">" << kHeading << "</text>\n";
  Ext row = kKeyRow;
  for (const KeyRow& entry : rows) {
    sample(svg, entry.sample, row + 7);
    svg << "<text x=\"" << kKeyIndent << "\" y=\"" << row + 11 << "\">" << entry.text
        << "</text>\n";
    row += kKeyRow;
  }
  svg << "</g>\n";
}

}  // namespace offset_survey::sketch
