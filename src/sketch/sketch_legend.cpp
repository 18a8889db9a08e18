/*
 * Lays out and writes the legend, a block of text rows that lists the base lines and then the
 * alignments, each group cut off after kLegendEntries entries. legend_width and legend_height give
 * the room it needs and draw_legend fills it, so the three must agree on texts, rows and margins:
 * they share legend_text, legend_rows and the constants below. A change to the rows legend_group
 * writes has to be made in legend_rows too.
 */
#include "sketch/sketch_legend.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "sketch/sketch_stations.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch {

namespace {

// The legend's rows.
constexpr Ext kLegendFontSize = 11;
constexpr Ext kLegendRow = 15;
// A marker's circle reaches 4.5 + 3.5 + 0.75 = 8.75 units with its stroke, which leaves about 5
// before the text.
constexpr Ext kLegendIndent = 14;  // the text after its marker
constexpr std::string_view kLegendHeading = "base lines: first point, A (x, y), B (x, y)";
constexpr std::string_view kAlignmentHeading = "alignments: name, stations, start (x, y)";

std::size_t legend_rows(std::size_t count) {
  if (count == 0) return 0;
  // The heading, the entries shown and, where some are not, the row that counts them. If
  // kLegendEntries were 20, 20 entries would take 21 rows and 25 would take 22.
  return 1 + std::min(count, kLegendEntries) + (count > kLegendEntries ? 1 : 0);
}

std::string more_text(std::size_t count) {
  // Only for a count above kLegendEntries; the subtraction is unsigned and would wrap round below
  // it.
  return "and " + std::to_string(count - kLegendEntries) + " more";
}

// One group of `count` entries from `row` (a whole number of units): its heading, then
// each of its first kLegendEntries entries (text_of(i)), where the markers are `outlined`
// with a marker outlined in colour `first_colour` + i, then how many more; the row after
// it.
template <class TextOf>
Ext legend_group(SvgWriter& svg, Ext row, std::string_view heading, std::size_t count,
                 std::size_t first_colour, bool outlined, const TextOf& text_of) {
  constexpr std::size_t kColours = std::size(kOutlineColours);
  // The cast picks the integer overload, so the y is written 11 and not 11.00; `row` must not be
  // negative.
  svg << "<text x=\"0\" y=\"" << static_cast<std::size_t>(row) + 11 << "\">" << heading
      << "</text>\n";
  row += kLegendRow;
  // From row 0, three entries start at 15, 30 and 45, each with its baseline 11 lower, and 60 is
  // returned, four rows of 15.
  for (std::size_t i = 0; i < std::min(count, kLegendEntries); ++i, row += kLegendRow) {
    if (outlined) {
      svg << "<circle cx=\"4.5\" cy=\"" << row + 7 << "\" r=\"3.5\" fill=\"#ffffff\" stroke=\""
          << kOutlineColours[(first_colour + i) % kColours] << "\" stroke-width=\"1.5\"/>\n";
    }
    svg << "<text x=\"" << kLegendIndent << "\" y=\"" << row + 11 << "\">" << text_of(i)
        << "</text>\n";
  }
  if (count > kLegendEntries) {
    svg << "<text x=\"" << kLegendIndent << "\" y=\"" << row + 11 << "\">" << more_text(count)
        << "</text>\n";
    row += kLegendRow;
  }
  return row;
}

}  // namespace

std::string legend_text(const LegendEntry& entry) {
  return entry.id + ": A (" + coordinate_text(entry.xA) + ", " + coordinate_text(entry.yA) +
         "), B (" + coordinate_text(entry.xB) + ", " + coordinate_text(entry.yB) + ")";
}

std::string legend_text(const PlanAlignment& alignment, int decimals) {
  // The alignment must have at least one element, as front() of an empty vector is undefined.
  const ElementPoint start = alignment.elements.front().point_at(0);
  return alignment.name + ": " + end_station_text(alignment, false, decimals) + " to " +
         end_station_text(alignment, true, decimals) + ", start (" +
         coordinate_text(static_cast<double>(start.x)) + ", " +
         coordinate_text(static_cast<double>(start.y)) + ")";
}

Ext legend_width(const std::vector<LegendEntry>& entries, std::size_t lines,
                 const std::vector<PlanAlignment>& alignments, int decimals) {
  if (lines == 0 && alignments.empty()) return 0;
  Ext widest = 0;
  if (lines > 0) widest = text_width(kLegendHeading, kLegendFontSize);
  for (const LegendEntry& entry : entries) {
    widest = std::max(widest, kLegendIndent + text_width(legend_text(entry), kLegendFontSize));
  }
  if (!alignments.empty())
    widest = std::max(widest, text_width(kAlignmentHeading, kLegendFontSize));
  // Only the entries that will be shown are measured, so a long name beyond them does not widen
  // the page.
  for (std::size_t i = 0; i < std::min(alignments.size(), kLegendEntries); ++i) {
    const std::string text = legend_text(alignments[i], decimals);
    widest = std::max(widest, kLegendIndent + text_width(text, kLegendFontSize));
  }
  return 16 + widest + 16;
}

Ext legend_height(std::size_t lines, std::size_t alignments) {
  const std::size_t rows = legend_rows(lines) + legend_rows(alignments);
  // Two base lines and one alignment, all shown, take 3 + 2 = 5 rows, so 5 * 15 + 4 = 79 units.
  return rows == 0 ? 0 : static_cast<Ext>(rows) * kLegendRow + 4;
}

void draw_legend(SvgWriter& svg, const View& view, const std::vector<LegendEntry>& entries,
                 std::size_t lines, const std::vector<PlanAlignment>& alignments, int decimals) {
  if (lines == 0 && alignments.empty()) return;
  // Has to agree with the test in draw_markers, or the legend would show outlines the markers
  // lack.
  const bool outlined = lines + alignments.size() > 1;
  svg << "<g id=\"legend\" transform=\"translate(16 " << view.plan_bottom + kFooter
      << ")\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\">\n";
  Ext row = 0;
  if (lines > 0) {
    // `lines` is the full count while `entries` need hold only those shown, the first
    // kLegendEntries at most.
    row = legend_group(svg, row, kLegendHeading, lines, 0, outlined,
                       [&](std::size_t i) { return legend_text(entries[i]); });
  }
  if (!alignments.empty()) {
    // The alignments' colours start after all the base lines, listed or not, hence `lines` as the
    // first colour.
    legend_group(svg, row, kAlignmentHeading, alignments.size(), lines, outlined,
                 [&](std::size_t i) { return legend_text(alignments[i], decimals); });
  }
  svg << "</g>\n";
}

}  // namespace offset_survey::sketch
