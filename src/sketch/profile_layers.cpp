/*
 * Writes the section's page as SVG text, one layer after another, each function appending to the
 * same writer. The header opens the svg element and the legend closes it, so the header must come
 * first and the legend last; among the layers between, a later one covers an earlier one. The
 * layers drawn inside the plot place themselves through the same frame, so one station and height
 * fall on one spot in all of them. Texts are written into the markup as given, so they must arrive
 * already escaped. The two functions that may run out of room for texts return how many they left
 * out.
 */
#include "sketch/profile_layers.h"

#include <algorithm>
#include <numeric>

namespace offset_survey::sketch {

namespace {

// Must equal the font size that station_interval in profile_frame.cpp measures with, or the
// interval chosen there no longer leaves room for the station texts.
constexpr Ext kTickFont = 10;
constexpr Ext kLabelFont = 9;
// Upright texts side by side: how far apart their baselines must be not to touch.
constexpr Ext kUprightSpacing = 12;
// Where the key points' texts begin, below the station ticks' texts.
constexpr Ext kMarksTop = kPlotBottom + 30;

// A text turned to read upwards, its baseline at x and starting or ending (`anchor`) at y;
// the glyphs stand left of the baseline, so it is moved right by a third of the font.
void upright_text(SvgWriter& svg, std::string_view cls, Ext x, Ext y, Ext font,
                  std::string_view anchor, std::string_view text) {
  // The rotation applies before the translation, so the text turns about its own anchor: "start"
  // makes it run upwards from y, "end" makes it hang below y.
  svg << "<text class=\"" << cls << "\" transform=\"translate(" << (x + font * 0.35L) << ' ' << y
      << ") rotate(-90)\" text-anchor=\"" << anchor << "\">" << text << "</text>\n";
}

// The comparisons are strict, so boxes that merely share an edge count as clear; an empty `taken`
// leaves every box clear.
bool clear_of(const Box& box, const std::vector<Box>& taken) {
  return std::none_of(taken.begin(), taken.end(), [&box](const Box& other) {
    return box.left < other.right && other.left < box.right && box.top < other.bottom &&
           other.top < box.bottom;
  });
}

// The comparison is exact: a point measured 0.0001 above its design gets the cut colour, though
// its label reads "dz 0.000".
const char* colour_of(const SectionDot& dot) {
  if (!dot.has_measured() || dot.measured == dot.design) return kDesignColour;
  return dot.measured > dot.design ? kCutColour : kFillColour;
}

// A point's label upright above it, else below it, where it covers none of `taken`; whether
// there was room.
bool place_label(SvgWriter& svg, const SectionFrame& frame, const SectionDot& dot,
                 std::string_view text, const std::vector<Box>& taken) {
  const Ext x = frame.x(dot.station);
  const Ext width = text_width(text, kLabelFont);
  // Page y grows downwards, so the greater height gives the upper end. Taking the higher and the
  // lower of the two levels keeps the label off the line between design and measured height, and 7
  // units clear the marker's radius of 3.5.
  const Ext above = frame.y(std::max(dot.design, dot.level())) - 7;
  const Ext below = frame.y(std::min(dot.design, dot.level())) + 7;
  const Ext half = kLabelFont * 0.6L;
  // Turned upright, the text's width becomes its vertical extent. With `above` at 150 and a width
  // of 60 the box runs from 90 to 150 and fits under the plot's top at 76; with `above` at 120 it
  // would reach 60, so the place below is tried.
  if (above - width >= kPlotTop && clear_of({x - half, above - width, x + half, above}, taken)) {
    upright_text(svg, "label", x, above, kLabelFont, "start", text);
    return true;
  }
  if (below + width <= kPlotBottom && clear_of({x - half, below, x + half, below + width}, taken)) {
    upright_text(svg, "label", x, below, kLabelFont, "end", text);
    return true;
  }
  return false;
}

}  // namespace

void draw_section_header(SvgWriter& svg, std::string_view title, std::string_view subtitle) {
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << kSectionWidth
      << "\" height=\"" << kSectionHeight << "\" viewBox=\"0 0 " << kSectionWidth << ' '
      << kSectionHeight << "\">\n"
      << "<title>" << title << "</title>\n"
      << "<rect width=\"" << kSectionWidth << "\" height=\"" << kSectionHeight
      << "\" fill=\"#ffffff\"/>\n"
      << "<g font-family=\"sans-serif\" fill=\"#000000\">\n"
      << "<text x=\"16\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" << title << "</text>\n"
      << "<text class=\"subtitle\" x=\"16\" y=\"44\" font-size=\"12\">" << subtitle
      << "</text>\n</g>\n";
}

void draw_section_axes(SvgWriter& svg, const SectionFrame& frame, std::string_view unit) {
  // An axis that would need more than 200 ticks gets none at all, neither lines nor texts.
  const auto stations =
      ticks_between(frame.first_station, frame.last_station, frame.station_interval, 200);
  const auto heights = ticks_between(frame.low, frame.high, frame.height_interval, 200);
  svg << "<g class=\"grid\" stroke=\"#dddddd\" stroke-width=\"0.6\">\n";
  for (const AxisTick& tick : stations) {
    const Ext x = frame.x(tick.value);
    // The grid lines run 4 units past the plot's edge to serve as tick marks.
    svg << "<line x1=\"" << x << "\" y1=\"" << kPlotTop << "\" x2=\"" << x << "\" y2=\""
        << (kPlotBottom + 4) << "\"/>\n";
  }
  for (const AxisTick& tick : heights) {
    const Ext y = frame.y(tick.value);
    svg << "<line x1=\"" << (kPlotLeft - 4) << "\" y1=\"" << y << "\" x2=\"" << kPlotRight
        << "\" y2=\"" << y << "\"/>\n";
  }
  svg << "</g>\n<rect x=\"" << kPlotLeft << "\" y=\"" << kPlotTop << "\" width=\""
      << (kPlotRight - kPlotLeft) << "\" height=\"" << (kPlotBottom - kPlotTop)
      << "\" fill=\"none\" stroke=\"#666666\" stroke-width=\"1\"/>\n"
      << "<g font-family=\"sans-serif\" font-size=\"" << kTickFont << "\" fill=\"#333333\">\n";
  for (const AxisTick& tick : stations) {
    svg << "<text class=\"station-tick\" x=\"" << frame.x(tick.value) << "\" y=\""
        << (kPlotBottom + 16) << "\" text-anchor=\"middle\">" << station_text(tick.round)
        << "</text>\n";
  }
  for (const AxisTick& tick : heights) {
    const Ext y = frame.y(tick.value);
    // A text at the plot's corners would run into the axes' names.
    if (y < kPlotTop + 10 || y > kPlotBottom - 10) continue;
    svg << "<text class=\"height-tick\" x=\"" << (kPlotLeft - 7) << "\" y=\"" << y
        << "\" dy=\"0.35em\" text-anchor=\"end\">" << station_text(tick.round) << "</text>\n";
  }
  svg << "<text x=\"" << kPlotLeft << "\" y=\"" << (kPlotTop - 8) << "\">height (" << unit
      << ")</text>\n<text x=\"" << (kPlotLeft - 7) << "\" y=\"" << (kPlotBottom + 16)
      << "\" text-anchor=\"end\">station</text>\n</g>\n";
}

// The marks must come in ascending station order, since each text is compared only with the last
// one written. Every mark gets its line; only texts are dropped. With marks at x 100, 108 and 113
// the second loses its text, the third keeps it, being 13 from the first, and 1 is returned.
std::size_t draw_marks(SvgWriter& svg, const SectionFrame& frame,
                       const std::vector<SectionMark>& marks) {
  svg << "<g class=\"key-lines\" stroke=\"#8c564b\" stroke-width=\"0.8\" "
         "stroke-dasharray=\"3 3\">\n";
  for (const SectionMark& mark : marks) {
    const Ext x = frame.x(mark.station);
    svg << "<line x1=\"" << x << "\" y1=\"" << kPlotTop << "\" x2=\"" << x << "\" y2=\""
        << kPlotBottom << "\"/>\n";
  }
  svg << "</g>\n<g font-family=\"sans-serif\" font-size=\"" << kTickFont
      << "\" fill=\"#8c564b\">\n";
  std::size_t unlabelled = 0;
  Ext last = -1e30L;
  for (const SectionMark& mark : marks) {
    const Ext x = frame.x(mark.station);
    if (x - last < kUprightSpacing) {
      ++unlabelled;
      continue;
    }
    last = x;
    upright_text(svg, "key", x, kMarksTop, kTickFont, "end", mark.text);
  }
  svg << "</g>\n";
  return unlabelled;
}

// The lines from design to measured height go first, so that the markers cover their ends.
void draw_dots(SvgWriter& svg, const SectionFrame& frame, const std::deque<SectionDot>& dots) {
  svg << "<g class=\"dz\" stroke-width=\"1.5\">\n";
  for (const SectionDot& dot : dots) {
    if (!dot.has_measured()) continue;
    const Ext x = frame.x(dot.station);
    svg << "<line x1=\"" << x << "\" y1=\"" << frame.y(dot.design) << "\" x2=\"" << x << "\" y2=\""
        << frame.y(dot.measured) << "\" stroke=\"" << colour_of(dot) << "\"/>\n";
  }
  svg << "</g>\n<g class=\"points\" stroke=\"#ffffff\" stroke-width=\"0.8\">\n";
  for (const SectionDot& dot : dots) {
    svg << "<circle class=\"point\" cx=\"" << frame.x(dot.station) << "\" cy=\""
        << frame.y(dot.level()) << "\" r=\"3.5\" fill=\"" << colour_of(dot) << "\"/>\n";
  }
  svg << "</g>\n";
}

// `ids` holds the names run together and ends[i] is where the name of dot i stops: "P1P20" with
// ends 2 and 5 gives "P1" and "P20". The offsets must not decrease or pass the end of `ids`.
std::size_t draw_dot_labels(SvgWriter& svg, const SectionFrame& frame,
                            const std::deque<SectionDot>& dots, std::string_view ids,
                            const std::vector<std::uint32_t>& ends, const std::vector<Box>& taken) {
  if (ends.size() != dots.size()) return 0;
  // Indices are sorted instead of the dots, because `ends` follows the dots' given order. The sort
  // is stable, so of dots at one station the first given is tried first.
  std::vector<std::uint32_t> order(dots.size());
  std::iota(order.begin(), order.end(), 0U);
  std::stable_sort(order.begin(), order.end(), [&dots](std::uint32_t a, std::uint32_t b) {
    return dots[a].station < dots[b].station;
  });
  svg << "<g class=\"labels\" font-family=\"sans-serif\" font-size=\"" << kLabelFont
      << "\" fill=\"#000000\" " << kHalo << ">\n";
  std::size_t left_out = 0;
  Ext last = -1e30L;
  for (const std::uint32_t i : order) {
    const SectionDot& dot = dots[i];
    const Ext x = frame.x(dot.station);
    const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
    std::string text(ids.substr(begin, ends[i] - begin));
    if (dot.has_measured()) text += "  dz " + signed_text(dot.measured - dot.design, 3);
    // `last` moves only when a label is placed, so a dropped one takes no room from the next.
    // Placed labels need not join `taken`: their boxes are 10.8 wide and at least 12 apart,
    // whether above or below their points.
    if (x - last >= kUprightSpacing && place_label(svg, frame, dot, text, taken)) {
      last = x;
    } else {
      ++left_out;
    }
  }
  svg << "</g>\n";
  return left_out;
}

void draw_section_legend(SvgWriter& svg, std::string_view caption) {
  struct Entry {
    const char* colour;
    std::string_view text;
  };
  constexpr Entry kEntries[] = {{kDesignColour, "point at its design height"},
                                {kCutColour, "measured above the design (cut)"},
                                {kFillColour, "measured below the design (fill)"}};
  // The legend's row stands at y 796 and the caption at 818, on a page 840 high.
  const Ext y = kSectionHeight - 44;
  svg << "<g class=\"legend\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\">\n"
      << "<path d=\"M 16 " << (y - 4) << " h 22\" stroke=\"" << kProfileColour
      << "\" stroke-width=\"2\"/>\n<text x=\"44\" y=\"" << y << "\">design profile</text>\n";
  Ext x = 44 + text_width("design profile", 11) + 24;
  svg << "<circle cx=\"" << (x + 4) << "\" cy=\"" << (y - 4)
      << "\" r=\"3.5\" fill=\"#ffffff\" stroke=\"" << kProfileColour
      << "\" stroke-width=\"1.5\"/>\n"
      << "<text x=\"" << (x + 14) << "\" y=\"" << y << "\">vertex (PVI)</text>\n";
  x += 14 + text_width("vertex (PVI)", 11) + 24;
  for (const Entry& entry : kEntries) {
    svg << "<circle cx=\"" << (x + 4) << "\" cy=\"" << (y - 4) << "\" r=\"3.5\" fill=\""
        << entry.colour << "\"/>\n<text x=\"" << (x + 14) << "\" y=\"" << y << "\">" << entry.text
        << "</text>\n";
    // Each entry's start follows from the estimated width of the text before it: 14 from marker to
    // text, then 24 of gap.
    x += 14 + text_width(entry.text, 11) + 24;
  }
  svg << "<text class=\"caption\" x=\"16\" y=\"" << (y + 22) << "\">" << caption
      << "</text>\n</g>\n</svg>\n";
}

}  // namespace offset_survey::sketch
