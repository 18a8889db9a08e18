#include "sketch/sketch_refused.h"

#include <algorithm>

#include "sketch/sketch_text.h"

namespace offset_survey::sketch {

namespace {

constexpr Ext kBoxFontSize = 11;
constexpr Ext kBoxRow = 15;
constexpr Ext kBoxPadding = 6;  // between the frame and the texts
constexpr const char* kBoxColour = "#d62728";

std::string heading(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " row" : " rows") +
         " refused and not drawn: line, point, why";
}

std::size_t box_rows(std::size_t count) {
  return 1 + std::min(count, kRefusedListed) + (count > kRefusedListed ? 1 : 0);
}

// The widest of the box's texts.
Ext widest_text(const std::vector<RefusedRow>& rows, std::size_t count);

}  // namespace

std::string refused_text(const RefusedRow& row) {
  std::string text = "line " + std::to_string(row.line);
  if (!row.id.empty()) text += ", " + row.id;
  if (!row.why.empty()) text += ": " + row.why;
  return text;
}

namespace {

Ext widest_text(const std::vector<RefusedRow>& rows, std::size_t count) {
  Ext widest = text_width(heading(count), kBoxFontSize);
  for (const RefusedRow& row : rows) {
    widest = std::max(widest, text_width(refused_text(row), kBoxFontSize));
  }
  return widest;
}

}  // namespace

Ext refused_width(const std::vector<RefusedRow>& rows, std::size_t count) {
  if (count == 0) return 0;
  return 16 + kBoxPadding + widest_text(rows, count) + kBoxPadding + 16;
}

Ext refused_height(std::size_t count) {
  if (count == 0) return 0;
  return static_cast<Ext>(box_rows(count)) * kBoxRow + 2 * kBoxPadding + 8;
}

void draw_refused(SvgWriter& svg, Ext top, const std::vector<RefusedRow>& rows, std::size_t count) {
  if (count == 0) return;
  const Ext width = widest_text(rows, count) + 2 * kBoxPadding;
  const Ext height = static_cast<Ext>(box_rows(count)) * kBoxRow + 2 * kBoxPadding;
  svg << "<g id=\"refused\" transform=\"translate(16 " << top + 4
      << ")\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\">\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height
      << "\" fill=\"#fff4f4\" stroke=\"" << kBoxColour << "\" stroke-width=\"1.5\"/>\n";
  Ext baseline = kBoxPadding + 11;
  const auto line = [&](const std::string& text) {
    svg << "<text x=\"" << kBoxPadding << "\" y=\"" << baseline << "\">" << text << "</text>\n";
    baseline += kBoxRow;
  };
  line(heading(count));
  for (const RefusedRow& row : rows) line(refused_text(row));
  if (count > rows.size()) line("and " + std::to_string(count - rows.size()) + " more");
  svg << "</g>\n";
}

}  // namespace offset_survey::sketch
