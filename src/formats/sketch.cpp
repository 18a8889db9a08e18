/*
 * Gathers computed points and their base lines, then draws them as one SVG document. Each point
 * added is stored with the index of its base line, which is shared by the points on that line, and
 * its id is kept while labels are still possible. Scale, tick interval and label places depend on
 * everything gathered, so write comes after the last add; it measures first, then fits the view,
 * places the texts and emits the layers.
 */
#include "formats/sketch.h"

#include <algorithm>
#include <cmath>

#include "formats/sketch_labels.h"
#include "formats/sketch_text.h"
#include "geometry/extended.h"
#include "io/ascii.h"

namespace offset_survey::formats {

namespace {

// The markers' radius, large enough to see while ids are drawn and small beyond.
constexpr Ext kLabelledRadius = 3.5L;
// Must say the same as kLabelledRadius: the markers are drawn from this text, while room for
// labels is reckoned from the number.
constexpr std::string_view kLabelledRadiusText = "3.5";
constexpr std::string_view kUnlabelledRadiusText = "1.5";

// A point's id as it is drawn: without a point column, or where it is empty, a point is
// known by its row's line, as the messages name it.
std::string shown_id(const SketchPoint& point) {
  const std::string_view id = io::trim_blanks(point.id);
  return id.empty() ? std::to_string(point.line) : xml_text(id, kIdBytes);
}

}  // namespace

Sketch::Sketch(std::string title) : title_(std::move(title)) {}

std::uint32_t Sketch::line_index(const SketchPoint& point) {
  const BaseLine& base = point.base;
  // The value offered is the index the next push_back will fill, so a new key must be followed at
  // once by its line.
  const auto [found, added] =
      line_indices_.try_emplace(BaseLineKey(base, 0), static_cast<std::uint32_t>(lines_.size()));
  if (added) {
    lines_.push_back({base.xA, base.yA, base.xB, base.yB});
    if (legend_.size() < kLegendEntries) {
      // The legend names a line by the first point that used it.
      legend_.push_back({shown_id(point), base.xA, base.yA, base.xB, base.yB});
    }
  }
  return found->second;
}

void Sketch::add(const SketchPoint& point) {
  const BaseLine& base = point.base;
  // Tested before anything is stored, so such a point adds no base line and counts as neither
  // drawn nor dropped.
  for (const double value : {point.x, point.y, base.xA, base.yA, base.xB, base.yB}) {
    if (!std::isfinite(value)) {
      ++unscaled_;
      return;
    }
  }
  // This comes before line_index, so a dropped point can't add a base line that has no marker.
  if (count_ == kDrawnPoints) {
    ++dropped_;
    return;
  }
  const std::uint32_t index = line_index(point);
  // Taken only after line_index, whose push_back may move the vector's elements.
  PlanLine& line = lines_[index];
  const Ext t = foot_t(line, point.x, point.y);
  // A foot that is not finite leaves the line's extent alone, but the point is still stored and
  // drawn.
  if (std::isfinite(t)) {
    line.t_min = std::min(line.t_min, t);
    line.t_max = std::max(line.t_max, t);
  }
  points_.push_back({point.x, point.y, index});
  ++count_;

  // True once, at point 100,001. The ids gathered so far are released, and labelled() is false
  // from then on, so none are added again.
  if (count_ == kLabelledPoints + 1) {
    ids_.clear();
    ids_.shrink_to_fit();
    id_ends_.clear();
    id_ends_.shrink_to_fit();
  } else if (labelled()) {
    ids_ += shown_id(point);
    // Ids "7" and "12" make ids_ "712" with the ends 1 and 3; each id begins where the one before
    // it ends.
    id_ends_.push_back(static_cast<std::uint32_t>(ids_.size()));
  }
}

std::string Sketch::subtitle(RoundLength interval, std::size_t left_out) const {
  if (lines_.empty()) return "no point computed";
  std::string text = std::to_string(count_) + (count_ == 1 ? " point" : " points");
  if (dropped_ > 0) text += " drawn, " + std::to_string(dropped_) + " more not";
  text +=
      ", " + std::to_string(lines_.size()) + (lines_.size() == 1 ? " base line" : " base lines");
  text += ", ticks every " + length_text(interval) + " from A";
  if (left_out > 0) {
    text +=
        ", " + std::to_string(left_out) + (left_out == 1 ? " id" : " ids") + " left out for room";
  }
  if (!labelled()) text += ", no ids beyond " + std::to_string(kLabelledPoints) + " points";
  return text;
}

void Sketch::write(io::BufferedWriter& out) const {
  Ext longest = 0;
  for (const PlanLine& line : lines_) longest = std::max(longest, plan_length(line));
  // With no lines, or only lines of zero length, there is nothing to round up and the default
  // interval stays.
  const RoundLength interval = longest > 0 ? round_up(longest / kMostTicks) : RoundLength{};
  const bool labels = labelled() && !lines_.empty();
  PageRoom room;
  if (labels) room.sides = label_reach(ids(), kLabelledRadius);
  room.least_width = legend_width(legend_, lines_.size());
  room.footer_extra = legend_height(lines_.size());
  const View view = fit_view(lines_, points_, room);
  // Placed before any output because the subtitle, near the top of the drawing, states how many
  // ids were left out.
  const Annotations texts =
      labels ? place_texts(view, lines_, points_, ids(), interval, kLabelledRadius) : Annotations{};

  SvgWriter svg(out);
  std::string subtitle_text = subtitle(interval, texts.left_out);
  // Added here, not in subtitle(), which returns early without lines; so the count shows even when
  // no point could be drawn.
  if (unscaled_ > 0)
    subtitle_text += "; " + std::to_string(unscaled_) + " beyond any scale, not drawn";
  draw_header(svg, view, xml_text(title_), subtitle_text);
  draw_north_arrow(svg, view);
  if (!lines_.empty()) {
    // SVG paints later elements over earlier ones, so the order sets the layers: perpendiculars
    // lie under the markers, and ticks and texts over the base lines.
    if (labels) draw_perpendiculars(svg, view, lines_, points_);
    draw_markers(svg, view, lines_.size(), points_,
                 labels ? kLabelledRadiusText : kUnlabelledRadiusText);
    draw_base_lines(svg, view, lines_);
    if (labels) {
      draw_ticks(svg, view, lines_, interval);
      draw_letters(svg, texts.letters);
      draw_chainages(svg, texts.chainages, interval);
      draw_labels(svg, texts.labels, ids());
    }
    draw_scale_bar(svg, view);
    draw_legend(svg, view, legend_, lines_.size());
  }
  svg << "</svg>\n";
}

}  // namespace offset_survey::formats
