/*
 * Collects alignments, computed points and refused rows into a plan, then lays out and writes the
 * whole page at the end. An alignment must be added before its points, which refer to it by index.
 * add filters a point, ties it to its base line or its foot, and passes it to keep, which appends
 * to lists that run in parallel. write works from lengths to page room, from room to the view, and
 * from the view to the places of the texts, before it draws anything.
 */
#include "sketch/sketch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "geometry/extended.h"
#include "io/ascii.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_text.h"

namespace offset_survey::sketch {

namespace {

// The markers' radius, large enough to see while ids are drawn and small beyond.
constexpr Ext kLabelledRadius = 3.5L;
// The same radius as kLabelledRadius, as the drawing writes it. The number reserves room around
// markers when texts are placed and this text draws them, so the two must change together.
constexpr std::string_view kLabelledRadiusText = "3.5";
constexpr std::string_view kUnlabelledRadiusText = "1.5";
// The outline of a marker where there are several base lines and alignments, and the dot
// where a point was staked, for each size of marker.
constexpr std::string_view kLabelledOutlineText = "2";
constexpr std::string_view kUnlabelledOutlineText = "0.6";
constexpr std::string_view kLabelledDotText = "2.2";
constexpr std::string_view kUnlabelledDotText = "0.8";
constexpr std::string_view kLabelledRingText = "6.5";
constexpr std::string_view kUnlabelledRingText = "3";
// A unit's name is drawn up to this many bytes.
constexpr std::size_t kUnitBytes = 16;

// A point's id as it is drawn: without a point column, or where it is empty, a point is
// known by its row's line, as the messages name it.
std::string shown_id(const SketchPoint& point) {
  const std::string_view id = io::trim_blanks(point.id);
  return id.empty() ? std::to_string(point.line) : xml_text(id, kIdBytes);
}

}  // namespace

Sketch::Sketch(std::string title) : title_(std::move(title)) {}

std::uint32_t Sketch::add_alignment(const formats::AlignmentDefinition& definition) {
  // Points hold the position in this list as their index, so its entries must not be removed or
  // reordered.
  plan_.alignments.push_back(plan_alignment(definition, kIdBytes));
  return static_cast<std::uint32_t>(plan_.alignments.size() - 1);
}

void Sketch::set_unit(std::string_view name) { unit_ = xml_text(name, kUnitBytes); }

std::uint32_t Sketch::line_index(const SketchPoint& point) {
  const BaseLine& base = point.base;
  // The list's size is offered as the new line's index before the line is pushed: with two lines
  // known, a third gets 2. For a line already known the offer is ignored and its stored index
  // comes back.
  const auto [found, added] = line_indices_.try_emplace(
      BaseLineKey(base, 0), static_cast<std::uint32_t>(plan_.lines.size()));
  if (added) {
    plan_.lines.push_back({base.xA, base.yA, base.xB, base.yB});
    if (legend_.size() < kLegendEntries) {
      // The legend names a base line by the first point drawn from it.
      legend_.push_back({shown_id(point), base.xA, base.yA, base.xB, base.yB});
    }
  }
  return found->second;
}

bool Sketch::finite(const SketchPoint& point) const {
  const BaseLine& base = point.base;
  const bool off = point.alignment != kNoAlignment;
  // A point off an alignment has no base line to read, so its foot stands in for A and zeros,
  // which always pass, for B.
  const double values[] = {point.x,
                           point.y,
                           off ? point.foot_x : base.xA,
                           off ? point.foot_y : base.yA,
                           off ? 0 : base.xB,
                           off ? 0 : base.yB};
  const bool staked = point.stake == Stake::none ||
                      (std::isfinite(point.staked_x) && std::isfinite(point.staked_y));
  return staked && std::all_of(std::begin(values), std::end(values),
                               [](double value) { return std::isfinite(value); });
}

void Sketch::add(const SketchPoint& point) {
  const bool off = point.alignment != kNoAlignment;
  // An index add_alignment never gave is the caller's fault: such a point is not drawn.
  assert(!off || point.alignment < plan_.alignments.size());
  // The assert vanishes under NDEBUG, so the test is repeated to keep a bad index out of the plan;
  // the point enters no counter.
  if (off && point.alignment >= plan_.alignments.size()) return;
  // Comes before the limit, so such a point counts as unscaled even when the plan is full, and
  // before line_index, so its base line never enters the plan.
  if (!finite(point)) {
    ++unscaled_;
    return;
  }
  // Leaving before line_index means a dropped point adds no base line and no legend entry.
  if (count_ == kDrawnPoints) {
    ++dropped_;
    return;
  }
  if (off) {
    plan_.feet.push_back({point.foot_x, point.foot_y});
    const auto foot = static_cast<std::uint32_t>(plan_.feet.size() - 1);
    keep(point, {point.x, point.y, point.alignment, foot});
    return;
  }
  const std::uint32_t index = line_index(point);
  PlanLine& line = plan_.lines[index];
  const Ext t = foot_t(line, point.x, point.y);
  // An infinite t would stretch the line's range without end; the point itself is still kept.
  if (std::isfinite(t)) {
    line.t_min = std::min(line.t_min, t);
    line.t_max = std::max(line.t_max, t);
  }
  keep(point, {point.x, point.y, index});
}

void Sketch::refuse(std::int64_t line, std::string_view id, std::string_view why) {
  // Counted before the list's limit is tested, so refused_count_ includes the rows that are not
  // listed.
  ++refused_count_;
  if (refused_.size() == kRefusedListed) return;
  const std::string_view trimmed = io::trim_blanks(id);
  refused_.push_back({line, trimmed.empty() ? std::string() : xml_text(trimmed, kIdBytes),
                      xml_text(why, kRefusedWhyBytes)});
}

void Sketch::keep(const SketchPoint& point, PlanPoint kept) {
  if (point.stake != Stake::none) {
    // The stake refers to its point by the size of points before the push below, which is the
    // index that point is about to take. Pushing the point first would make it one too high.
    plan_.stakes.push_back({point.staked_x, point.staked_y,
                            static_cast<std::uint32_t>(plan_.points.size()), point.stake});
  }
  plan_.points.push_back(kept);
  plan_.left.push_back(point.left);
  ++count_;
  // Runs once, at point 100,001, and frees the ids. From then on labelled() is false and neither
  // branch is taken.
  if (count_ == kLabelledPoints + 1) {
    ids_.clear();
    ids_.shrink_to_fit();
    id_ends_.clear();
    id_ends_.shrink_to_fit();
  } else if (labelled()) {
    ids_ += shown_id(point);
    id_ends_.push_back(static_cast<std::uint32_t>(ids_.size()));
  }
}

std::string Sketch::subtitle(RoundLength interval, const Annotations& texts) const {
  if (plan_.tracks() == 0) return "no point computed";
  const auto counted = [](std::size_t count, std::string_view one, std::string_view more) {
    return std::to_string(count) + std::string(count == 1 ? one : more);
  };
  // The words passed to counted bring their own leading space. With 1 point, 2 base lines and no
  // alignment the text begins "1 point, 2 base lines, ticks every".
  std::string text = count_ == 0 ? "no point computed" : counted(count_, " point", " points");
  if (dropped_ > 0) text += " drawn, " + std::to_string(dropped_) + " more not";
  const std::size_t alignments = plan_.alignments.size();
  const std::size_t lines = plan_.lines.size();
  if (alignments > 0) text += ", " + counted(alignments, " alignment", " alignments");
  if (lines > 0) text += ", " + counted(lines, " base line", " base lines");
  text += ", ticks every " + length_text(interval, unit_) + (lines > 0 ? " from A" : "");
  if (texts.left_out > 0) {
    text += ", " + counted(texts.left_out, " id", " ids") + " left out for room";
  }
  if (texts.stations.left_out > 0) {
    text +=
        ", " + counted(texts.stations.left_out, " station", " stations") + " not written for room";
  }
  if (!labelled()) text += ", no ids beyond " + std::to_string(kLabelledPoints) + " points";
  return text;
}

RoundLength Sketch::tick_interval() const {
  Ext longest = 0;
  for (const PlanLine& line : plan_.lines) longest = std::max(longest, plan_length(line));
  for (const PlanAlignment& alignment : plan_.alignments) {
    longest = std::max(longest, alignment.length());
  }
  // One interval serves the whole plan, set by its longest base line or alignment. Where nothing
  // has a length above zero, the default RoundLength is returned and nothing is divided.
  return longest > 0 ? round_up(longest / kMostTicks) : RoundLength{};
}

PlanExtent Sketch::extent_beyond_lines() const {
  // Base lines and points are left out because write hands them to fit_view separately.
  PlanExtent extent;
  for (const PlanAlignment& alignment : plan_.alignments) extent.include(alignment.extent);
  for (const PlanFoot& foot : plan_.feet) extent.include(foot.x, foot.y);
  for (const PlanStake& stake : plan_.stakes) extent.include(stake.x, stake.y);
  return extent;
}

void Sketch::write(io::BufferedWriter& out) const {
  // Depends on lengths alone and not on the scale, so it can be known before the view is fitted.
  const RoundLength interval = tick_interval();
  const bool labels = labelled() && plan_.tracks() > 0;
  const std::size_t lines = plan_.lines.size();
  PageRoom room;
  if (labels) room.sides = label_reach(ids(), kLabelledRadius);
  const MarksShown marks = marks_of(plan_);
  room.least_width =
      std::max({legend_width(legend_, lines, plan_.alignments, station_decimals(interval)),
                marks_width(marks), refused_width(refused_, refused_count_)});
  // Room for the legend, the marks and the refused rows, stacked in that order. marks_top and the
  // draw_refused call below add up the same heights, so a change here must be made there too.
  room.footer_extra = legend_height(lines, plan_.alignments.size()) + marks_height(marks) +
                      refused_height(refused_count_);
  const View view = fit_view(plan_.lines, plan_.points, extent_beyond_lines(), room);
  const Annotations texts =
      labels ? place_texts(view, plan_, ids(), interval, kLabelledRadius, unit_) : Annotations{};

  SvgWriter svg(out);
  // Made after the texts are placed, because it reports how many were left out.
  std::string subtitle_text = subtitle(interval, texts);
  if (unscaled_ > 0)
    subtitle_text += "; " + std::to_string(unscaled_) + " beyond any scale, not drawn";
  draw_header(svg, view, xml_text(title_), subtitle_text);
  draw_north_arrow(svg, view);
  if (plan_.tracks() > 0) draw_plan(svg, view, interval, texts);
  const Ext marks_top = view.plan_bottom + kFooter + legend_height(lines, plan_.alignments.size());
  draw_marks(svg, marks_top, marks);
  draw_refused(svg, marks_top + marks_height(marks), refused_, refused_count_);
  svg << "</svg>\n";
}

void Sketch::draw_plan(SvgWriter& svg, const View& view, RoundLength interval,
                       const Annotations& texts) const {
  const bool labels = labelled();
  const bool lines = !plan_.lines.empty();
  // What is written later is painted over what came before: perpendiculars lie under the markers,
  // lines and alignments over them, and the texts above all of these.
  if (labels) draw_perpendiculars(svg, view, plan_);
  draw_markers(svg, view, plan_, labels ? kLabelledRadiusText : kUnlabelledRadiusText,
               labels ? kLabelledOutlineText : kUnlabelledOutlineText);
  draw_stakes(svg, view, plan_, labels ? kLabelledDotText : kUnlabelledDotText,
              labels ? kLabelledRingText : kUnlabelledRingText);
  if (lines) draw_base_lines(svg, view, plan_.lines);
  draw_alignments(svg, view, plan_.alignments);
  if (labels) {
    if (lines) draw_ticks(svg, view, plan_.lines, interval);
    draw_station_ticks(svg, view, plan_.alignments, interval);
    draw_letters(svg, texts.letters);
    draw_chainages(svg, texts.chainages, interval, unit_);
    draw_station_texts(svg, texts.stations);
    draw_labels(svg, texts.labels, ids());
  }
  // Drawn with or without labels, since a crowded plan still needs its scale and key.
  draw_scale_bar(svg, view, unit_);
  draw_legend(svg, view, legend_, plan_.lines.size(), plan_.alignments, station_decimals(interval));
}

}  // namespace offset_survey::sketch
