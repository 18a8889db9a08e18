/*
 * Writes the sketch as SVG text, one function to a layer, through an SvgWriter that passes each
 * piece on to the buffered output in the order it comes. The layers keep nothing between calls:
 * positions come from the view, the plan and the texts already placed, and only the page's own
 * furniture is laid out here. SVG paints later elements over earlier ones, so the order of the
 * calls decides what covers what. draw_header has to run first, as it opens the document and
 * leaves the svg element open for the layers after it. The unnamed helpers write path data or
 * whole groups that several layers share.
 */
#include "sketch/sketch_layers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "sketch/sketch_stations.h"

namespace offset_survey::sketch {

namespace {

// The scale bar is a round length no longer than this.
constexpr Ext kScaleBarMost = 200;
// Feet drawn by one path element: one path for a whole large book would be a single
// attribute value larger than XML parsers accept by default (10 MB in libxml2).
constexpr std::size_t kFeetPerPath = 1000;
// Below 1, so that what lies under a text's box still shows faintly through it.
constexpr Ext kTextBackingOpacity = 0.8L;

// Texts that name the base lines and alignments, each on a light box so that it reads over
// markers and lines, the box as text_box reckons it; in `colour`, dark grey but for the key
// points', which take their diamonds' colour.
template <class Text, class TextOf>
void named_texts(SvgWriter& svg, const std::vector<Text>& texts, std::string_view kind,
                 Ext font_size, std::string_view font, const TextOf& text_of,
                 std::string_view colour = "#333333") {
  // No texts, no output, so an empty kind leaves no empty groups behind. `text_of` gives a pair,
  // the string to draw and its width; it is called once for the box and again for the text, so it
  // has to give the same answer both times.
  if (texts.empty()) return;
  svg << "<g fill=\"#ffffff\" fill-opacity=\"" << kTextBackingOpacity << "\">\n";
  for (const Text& text : texts) {
    // `font_size` sizes the box while `font` holds the attributes the text is drawn with, so the
    // two must name the same size or the box will not fit its text.
    const Box box = text_box({text.x, text.baseline}, text_of(text).second, font_size);
    svg << "<rect x=\"" << box.left << "\" y=\"" << box.top << "\" width=\"" << box.right - box.left
        << "\" height=\"" << box.bottom - box.top << "\"/>\n";
  }
  // All boxes are written before the first text, so where two of them overlap, a box cannot dim a
  // text of the same call.
  svg << "</g>\n<g font-family=\"sans-serif\" " << font << " fill=\"" << colour << "\">\n";
  for (const Text& text : texts) {
    // The casts are needed: a float converts equally well to Ext, char and std::size_t, so without
    // them the call to operator<< would be ambiguous.
    svg << "<text class=\"" << kind << "\" x=\"" << static_cast<Ext>(text.x) << "\" y=\""
        << static_cast<Ext>(text.baseline) << "\">" << text_of(text).first << "</text>\n";
  }
  svg << "</g>\n";
}

// The leaders of the station texts placed beyond a crowd, under their light boxes.
void draw_leaders(SvgWriter& svg, std::initializer_list<const std::vector<StationText>*> groups) {
  bool opened = false;
  for (const std::vector<StationText>* group : groups) {
    for (const StationText& text : *group) {
      if (!text.led) continue;
      // The group opens at the first text that has a leader, so a sketch without leaders gets no
      // group; the closing tag below depends on the same flag.
      if (!opened)
        svg << "<g class=\"leaders\" fill=\"none\" stroke=\"#555555\" stroke-width=\"0.6\">\n";
      opened = true;
      svg << "<path d=\"M" << static_cast<Ext>(text.from_x) << ' ' << static_cast<Ext>(text.from_y)
          << 'L' << static_cast<Ext>(text.to_x) << ' ' << static_cast<Ext>(text.to_y) << "\"/>\n";
    }
  }
  if (opened) svg << "</g>\n";
}

// A line across an alignment at `at`, `reach` to each side, as path data.
void across(SvgWriter& svg, const AlongPage& at, Ext reach) {
  // Each line begins with its own move, so a caller can string many of them together in one path's
  // data.
  svg << 'M' << at.sx - reach * at.nx << ' ' << at.sy - reach * at.ny << 'L'
      << at.sx + reach * at.nx << ' ' << at.sy + reach * at.ny;
}

// A diamond on the alignment at `at`, kKeyReach to each side and half that along it.
void diamond(SvgWriter& svg, const AlongPage& at) {
  const Ext along = kKeyReach / 2;
  // The corners go round in order, one side, forward, the other side, back, and Z draws the fourth
  // edge; in another order the outline would cross itself.
  svg << 'M' << at.sx + kKeyReach * at.nx << ' ' << at.sy + kKeyReach * at.ny << 'L'
      << at.sx + along * at.ux << ' ' << at.sy + along * at.uy << 'L' << at.sx - kKeyReach * at.nx
      << ' ' << at.sy - kKeyReach * at.ny << 'L' << at.sx - along * at.ux << ' '
      << at.sy - along * at.uy << 'Z';
}

// `path` as path elements with `attributes`, each of at most kCommandsPerPath commands and
// each after the first from where the one before ended.
void path_pieces(SvgWriter& svg, const std::vector<PathCommand>& path,
                 std::string_view attributes) {
  const std::span<const PathCommand> all(path);
  // With 100,000 commands to a path, 250,000 of them make three elements, beginning at 0, 100,000
  // and 200,000, the last with 50,000. An empty path writes no element at all.
  for (std::size_t begin = 0; begin < all.size(); begin += kCommandsPerPath) {
    svg << "<path " << attributes << " d=\"";
    // Path data must begin with a move, and a line or arc starts from the current point, which a
    // new element does not inherit. So each later piece first moves to the end of the command
    // before it.
    if (begin > 0) {
      const PathCommand from{PathCommand::Kind::move, all[begin - 1].x, all[begin - 1].y};
      write_path(svg, {&from, 1});
    }
    write_path(svg, all.subspan(begin, std::min(kCommandsPerPath, all.size() - begin)));
    svg << "\"/>\n";
  }
}

}  // namespace

SvgWriter& SvgWriter::operator<<(Ext value) {
  std::array<char, 64> text{};
  double shown = static_cast<double>(value);
  // The test is negated so that NaN, for which every comparison is false, becomes 0 as well;
  // neither NaN nor an infinity is a number in SVG.
  if (!(std::abs(shown) < 1e9)) shown = 0;  // out of every plan; never reached for a point
  // After the test above the longest text is that of -1000000000.00, 14 characters, so the buffer
  // cannot run out and the error code is not looked at. to_chars ignores the locale, so the
  // decimal mark is a point, as SVG requires; 12.5 is written 12.50.
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), shown, std::chars_format::fixed, 2);
  out_.put(std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
  return *this;
}

void draw_header(SvgWriter& svg, const View& view, std::string_view title,
                 std::string_view subtitle) {
  // `title` and `subtitle` go out exactly as given, so they must already be escaped for XML. The
  // XML declaration has to be the very first bytes of the output, so nothing may be written before
  // this.
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << view.width
      << "\" height=\"" << view.height << "\" viewBox=\"0 0 " << view.width << ' ' << view.height
      << "\">\n"
      << "<title>" << title << "</title>\n"
      << "<rect width=\"" << view.width << "\" height=\"" << view.height
      << "\" fill=\"#ffffff\"/>\n"
      << "<g font-family=\"sans-serif\" fill=\"#000000\">\n"
      << "<text x=\"16\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" << title << "</text>\n"
      << "<text x=\"16\" y=\"42\" font-size=\"11\">" << subtitle << "</text>\n</g>\n";
}

void draw_north_arrow(SvgWriter& svg, const View& view) {
  // Top right: an arrowhead pointing up, "N" above it.
  const Ext north = view.width - 28;
  // The arrow is 18 units wide with its tip at y = 22, its two tails at y = 54 and the notch
  // between them at y = 46. Its middle, 28 units from the page's right edge, leaves 19 free beside
  // it.
  svg << "<g id=\"north-arrow\" fill=\"" << kNorthArrowColour << "\">\n"
      << "<text x=\"" << north << "\" y=\"18\" font-family=\"sans-serif\" font-size=\"14\" "
      << "font-weight=\"bold\" text-anchor=\"middle\" fill=\"#000000\">N</text>\n"
      << "<path d=\"M" << north << " 22L" << north + 9 << " 54L" << north << " 46L" << north - 9
      << " 54Z\"/>\n</g>\n";
}

void draw_perpendiculars(SvgWriter& svg, const View& view, const Plan& plan) {
  // Counts the feet in the path now open; 0 means that none is open, so the next foot starts one.
  std::size_t in_path = 0;
  svg << "<g fill=\"none\" stroke=\"#999999\" stroke-width=\"0.6\">\n";
  for (const PlanPoint& p : plan.points) {
    Ext x = 0;
    Ext y = 0;
    plan.foot_of(p, x, y);
    // The page's x comes from the plan's y and the page's y from the plan's x, here and for the
    // markers; swapping them would mirror the picture.
    svg << (in_path == 0 ? "<path d=\"" : "") << 'M' << view.sx(y) << ' ' << view.sy(x) << 'L'
        << view.sx(p.y) << ' ' << view.sy(p.x);
    if (++in_path == kFeetPerPath) {
      svg << "\"/>\n";
      in_path = 0;
    }
  }
  // Closes a last path that is not full. Of 2,500 points two paths of 1,000 are closed in the loop
  // and the one of 500 here; of 2,000 nothing is left open and nothing is written.
  if (in_path > 0) svg << "\"/>\n";
  svg << "</g>\n";
}

void draw_markers(SvgWriter& svg, const View& view, const Plan& plan, std::string_view radius,
                  std::string_view outline) {
  constexpr std::size_t kOutlines = std::size(kOutlineColours);
  const bool outlined = plan.tracks() > 1;
  // One pass for each outline colour in use, at most six, and in each one for the left and one for
  // the right, so the points are read up to twelve times to keep the groups together without
  // sorting or storing anything.
  const std::size_t outlines = outlined ? std::min(kOutlines, plan.tracks()) : 1;
  for (std::size_t colour = 0; colour < outlines; ++colour) {
    for (const bool left : {true, false}) {
      bool opened = false;
      for (std::size_t i = 0; i < plan.points.size(); ++i) {
        const PlanPoint& p = plan.points[i];
        // Colour index 8 falls in pass 8 % 6 = 2. An index must be below plan.tracks(): with three
        // tracks only passes 0 to 2 run, and a point of index 4 would match none and not be drawn.
        // plan.left runs parallel to plan.points.
        if (plan.left[i] != left || (outlined && plan.colour_of(p) % kOutlines != colour)) continue;
        if (!opened) {
          svg << "<g class=\"" << (left ? "left" : "right") << "\" fill=\""
              << (left ? kLeftColour : kRightColour) << '"';
          if (outlined) {
            svg << " stroke=\"" << kOutlineColours[colour] << "\" stroke-width=\"" << outline
                << '"';
          }
          svg << ">\n";
          opened = true;
        }
        svg << "<circle cx=\"" << view.sx(p.y) << "\" cy=\"" << view.sy(p.x) << "\" r=\"" << radius
            << "\"/>\n";
      }
      if (opened) svg << "</g>\n";
    }
  }
}

void draw_base_lines(SvgWriter& svg, const View& view, const std::vector<PlanLine>& lines) {
  // A light band under each line, so that it shows over a crowd of markers.
  svg << "<g fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.5\" stroke-width=\"3.5\">\n";
  // The bands of all lines come before the first dark stroke, so that no line's band lightens
  // another line where they cross.
  for (const PlanLine& line : lines) {
    const LineOnPage page = on_page(view, line);
    svg << "<path d=\"M" << page.ax << ' ' << page.ay << 'L' << page.bx << ' ' << page.by
        << "\"/>\n";
  }
  svg << "</g>\n<g fill=\"none\" stroke=\"#333333\">\n";
  for (const PlanLine& line : lines) {
    const LineOnPage page = on_page(view, line);
    svg << "<path d=\"M" << page.ax << ' ' << page.ay << 'L' << page.bx << ' ' << page.by
        << "\" stroke-width=\"1.5\"/>\n";
    // Extensions shorter than half a unit would not show; rounding alone makes some. Each
    // is measured on the page from its end, as a line too short to show there may still
    // reach far (a foot 1e300 beyond a line 1e-300 long).
    Ext x = 0;
    Ext y = 0;
    along(line, line.t_min, x, y);
    const Ext before_x = view.sx(y);
    const Ext before_y = view.sy(x);
    along(line, line.t_max, x, y);
    const Ext after_x = view.sx(y);
    const Ext after_y = view.sy(x);
    const bool before =
        line.t_min < 0 && std::hypot(before_x - page.ax, before_y - page.ay) >= 0.5L;
    const bool after = line.t_max > 1 && std::hypot(after_x - page.bx, after_y - page.by) >= 0.5L;
    // Without this a line that needs no extension would get a path with empty data.
    if (!before && !after) continue;
    svg << "<path d=\"";
    if (before) svg << 'M' << page.ax << ' ' << page.ay << 'L' << before_x << ' ' << before_y;
    if (after) svg << 'M' << page.bx << ' ' << page.by << 'L' << after_x << ' ' << after_y;
    svg << "\" stroke-dasharray=\"4 3\"/>\n";
  }
  svg << "</g>\n";
}

void write_path(SvgWriter& svg, std::span<const PathCommand> path) {
  for (const PathCommand& command : path) {
    switch (command.kind) {
      case PathCommand::Kind::move: svg << 'M'; break;
      case PathCommand::Kind::line: svg << 'L'; break;
      case PathCommand::Kind::arc:
        // The radius twice, for a circle, no rotation, then the two flags; the end point follows
        // below as for the other kinds. An arc of radius 50 with only sweep set, ending at (30,
        // 40), becomes A50.00 50.00 0 0 1 30.00 40.00.
        svg << 'A' << command.radius << ' ' << command.radius << " 0 "
            << (command.large ? "1 " : "0 ") << (command.sweep ? "1 " : "0 ");
        break;
    }
    svg << command.x << ' ' << command.y;
  }
}

void draw_alignments(SvgWriter& svg, const View& view,
                     const std::vector<PlanAlignment>& alignments) {
  if (alignments.empty()) return;
  CurveDetail detail{view.scale};
  // The share is reckoned over all the alignments together, so it has to be set before the first
  // path is made.
  detail.share = curve_share(alignments, detail);
  // Each alignment's band and line together, so that its path, which may be long, is made
  // once and not kept.
  svg << "<g fill=\"none\">\n";
  for (const PlanAlignment& alignment : alignments) {
    const std::vector<PathCommand> path = alignment_path(view, alignment, detail);
    path_pieces(svg, path, "stroke=\"#ffffff\" stroke-opacity=\"0.5\" stroke-width=\"3.5\"");
    path_pieces(svg, path, "class=\"alignment\" stroke=\"#333333\" stroke-width=\"1.5\"");
  }
  svg << "</g>\n";
}

void draw_ticks(SvgWriter& svg, const View& view, const std::vector<PlanLine>& lines,
                RoundLength interval) {
  svg << "<g fill=\"none\" stroke=\"#333333\">\n";
  const Ext every = interval.value();
  for (const PlanLine& line : lines) {
    const LineOnPage page = on_page(view, line);
    const Ticks all = ticks(page, line, every);
    if (all.count == 0) continue;
    svg << "<path d=\"";
    for (const Tick& tick : all) {
      // Tick 0 is a major one, as 0 leaves no remainder.
      const Ext reach = tick.k % kMajorTickEvery == 0 ? kMajorTickReach : kTickReach;
      svg << 'M' << tick.sx - reach * page.nx << ' ' << tick.sy - reach * page.ny << 'L'
          << tick.sx + reach * page.nx << ' ' << tick.sy + reach * page.ny;
    }
    svg << "\"/>\n";
  }
  svg << "</g>\n";
}

void draw_station_ticks(SvgWriter& svg, const View& view,
                        const std::vector<PlanAlignment>& alignments, RoundLength interval) {
  if (alignments.empty()) return;
  svg << "<g fill=\"none\" stroke=\"#333333\">\n";
  for (const PlanAlignment& alignment : alignments) {
    const std::vector<StationTick> all = station_ticks(view, alignment, interval);
    if (!all.empty()) {
      svg << "<path d=\"";
      for (const StationTick& tick : all) {
        // Unlike a base line's ticks, these all have the major reach, whatever their number.
        across(svg, tick.at, kMajorTickReach);
      }
      svg << "\"/>\n";
    }
    if (alignment.equations.empty()) continue;
    // The bars take the group's stroke colour and override only its width.
    svg << "<path class=\"equation\" stroke-width=\"" << kEquationBarWidth << "\" d=\"";
    for (const Ext distance : alignment.equations) {
      across(svg, along_page(view, alignment, distance), kEquationReach);
    }
    svg << "\"/>\n";
  }
  // The diamonds wait for a second loop and a group of their own, so that they lie over the ticks
  // and bars of every alignment, not just their own.
  svg << "</g>\n<g fill=\"" << kKeyPointColour << "\" stroke=\"#ffffff\" stroke-width=\"1\">\n";
  for (const PlanAlignment& alignment : alignments) {
    for (const PlanKey& key : alignment.keys) {
      svg << "<path class=\"key-point\" d=\"";
      diamond(svg, along_page(view, alignment, key.distance));
      svg << "\"/>\n";
    }
  }
  svg << "</g>\n";
}

void draw_letters(SvgWriter& svg, const std::vector<NameAt>& letters) {
  named_texts(svg, letters, "end", kLetterFontSize, "font-size=\"12\" font-weight=\"bold\"",
              [](const NameAt& letter) {
                // The width is a fixed 0.8 * 12 = 9.6 units for either letter, not measured from
                // the text.
                return std::pair{letter_text(letter), kLetterWidth * kLetterFontSize};
              });
}

void draw_chainages(SvgWriter& svg, const std::vector<NameAt>& chainages, RoundLength interval,
                    std::string_view unit) {
  named_texts(svg, chainages, "chainage", kChainageFontSize, "font-size=\"10\"",
              [&](const NameAt& chainage) {
                // The string is returned by value, as a view of this local would dangle. Its width
                // is taken before the move, which may leave `text` empty.
                std::string text = chainage_text(chainage, interval, unit);
                const Ext width = text_width(text, kChainageFontSize);
                return std::pair{std::move(text), width};
              });
}

void draw_station_texts(SvgWriter& svg, const StationTexts& texts) {
  const auto text_of = [](const StationText& text) {
    return std::pair{std::string_view(text.text), text_width(text.text, kStationFontSize)};
  };
  constexpr std::string_view kFont = "font-size=\"10\"";
  // The leaders end at the centres of their texts' boxes, so they go first and the boxes then
  // cover their inner ends. The key points' texts come last and lie on top.
  draw_leaders(svg, {&texts.keys, &texts.ends, &texts.equations, &texts.chainages});
  named_texts(svg, texts.ends, "end", kStationFontSize, kFont, text_of);
  named_texts(svg, texts.equations, "equation", kStationFontSize, kFont, text_of);
  named_texts(svg, texts.chainages, "chainage", kStationFontSize, kFont, text_of);
  named_texts(svg, texts.keys, "key-point", kStationFontSize, kFont, text_of, kKeyPointColour);
}

void draw_labels(SvgWriter& svg, const std::vector<LabelAt>& labels, IdList ids) {
  svg << "<g class=\"labels\" font-family=\"sans-serif\" font-size=\"10\" fill=\"#000000\">\n";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // `labels` and `ids` share one index, so a label left out is skipped here rather than removed
    // from the list; `ids` must have an entry for each label.
    if (!labels[i].placed()) continue;
    svg << "<text class=\"label\" x=\"" << static_cast<Ext>(labels[i].x) << "\" y=\""
        << static_cast<Ext>(labels[i].baseline) << "\">" << ids[i] << "</text>\n";
  }
  svg << "</g>\n";
}

void draw_scale_bar(SvgWriter& svg, const View& view, std::string_view unit) {
  // Bottom left: a round length, its first half filled.
  const RoundLength bar = round_down(kScaleBarMost / view.scale);
  const Ext bar_width = bar.value() * view.scale;
  const Ext bar_x = 16;
  const Ext bar_y = view.plan_bottom + 16;
  // The group's black stroke outlines both halves, so that the white one shows on the white page.
  // The texts switch it off, or they would inherit it and look bold.
  svg << "<g id=\"scale-bar\" stroke=\"#000000\" stroke-width=\"1\">\n"
      << "<rect x=\"" << bar_x << "\" y=\"" << bar_y << "\" width=\"" << bar_width / 2
      << "\" height=\"5\" fill=\"#000000\"/>\n"
      << "<rect x=\"" << bar_x + bar_width / 2 << "\" y=\"" << bar_y << "\" width=\""
      << bar_width / 2 << "\" height=\"5\" fill=\"#ffffff\"/>\n"
      << "<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\" stroke=\"none\">\n"
      << "<text x=\"" << bar_x << "\" y=\"" << bar_y + 18 << "\">0</text>\n"
      << "<text x=\"" << bar_x + bar_width << "\" y=\"" << bar_y + 18
      << "\" text-anchor=\"middle\">" << length_text(bar, unit) << "</text>\n"
      << "</g>\n</g>\n";
}

}  // namespace offset_survey::sketch
