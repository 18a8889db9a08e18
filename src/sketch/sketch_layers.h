// The sketch's picture, one SVG group for each layer, written in the order they are drawn:
// header, north arrow, perpendiculars, markers, staked points (sketch_marks.h), base lines,
// alignments, ticks, the alignments' ticks, equation bars and key points, letters,
// chainages, the alignments' stations with their leaders, labels, scale bar, the legend
// (sketch_legend.h), the key to the marks and the box of rows refused (sketch_refused.h). Each
// writes only what its arguments hold; where things lie is the view's, the alignments' and the
// placed texts' (sketch_view.h, sketch_alignment.h, sketch_labels.h).
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_LAYERS_H
#define OFFSET_SURVEY_SKETCH_SKETCH_LAYERS_H

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/extended.h"
#include "io/buffered_writer.h"
#include "sketch/sketch_alignment.h"
#include "sketch/sketch_labels.h"
#include "sketch/sketch_plan.h"
#include "sketch/sketch_text.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// A marker's fill: the side of its point, blue left and orange right, a pair that reads
// apart in every common kind of colour blindness.
inline constexpr const char* kLeftColour = "#1f77b4";
inline constexpr const char* kRightColour = "#ff7f0e";
// Where the plan has several base lines and alignments, the markers' outlines, one for each
// in the order of their colour indices (sketch_plan.h), then again from the first: none the
// fills, the key points' or the staked lines' colours.
inline constexpr const char* kOutlineColours[] = {"#000000", "#e377c2", "#17becf",
                                                  "#8c564b", "#bcbd22", "#7f7f7f"};
// A key point's diamond; a staked point's line and dot within the tolerance, outside it,
// and with no tolerance given.
inline constexpr const char* kKeyPointColour = "#6a3d9a";
inline constexpr const char* kWithinColour = "#2ca02c";
inline constexpr const char* kOutsideColour = "#d62728";
inline constexpr const char* kUnjudgedColour = "#555555";
inline constexpr const char* kNorthArrowColour = "#0b3d2e";

// Writes SVG numbers and elements through the buffered output.
class SvgWriter {
 public:
  explicit SvgWriter(io::BufferedWriter& out) : out_(out) {}

  SvgWriter& operator<<(std::string_view text) {
    out_.put(text);
    return *this;
  }
  // A coordinate in user units, with two decimals and never in exponent form.
  SvgWriter& operator<<(Ext value);
  SvgWriter& operator<<(char byte) {
    out_.put(byte);
    return *this;
  }
  SvgWriter& operator<<(std::size_t value) {
    out_.put(std::to_string(value));
    return *this;
  }

 private:
  io::BufferedWriter& out_;
};

// The opening of the document, the page and the title with `subtitle` below it.
void draw_header(SvgWriter& svg, const View& view, std::string_view title,
                 std::string_view subtitle);
void draw_north_arrow(SvgWriter& svg, const View& view);
// From each point's foot, on its base line or alignment, to the point.
void draw_perpendiculars(SvgWriter& svg, const View& view, const Plan& plan);
// The markers, one group for each side (class "left" or "right") and, where there are
// several base lines and alignments, each outline colour; each marker a circle of
// `radius`, with an outline `outline` wide where there is one.
void draw_markers(SvgWriter& svg, const View& view, const Plan& plan, std::string_view radius,
                  std::string_view outline);
// AB solid, its extension to the feet beyond A or B dashed.
void draw_base_lines(SvgWriter& svg, const View& view, const std::vector<PlanLine>& lines);
// The path data of `path`: "M x y", "L x y", "A r r 0 large sweep x y".
void write_path(SvgWriter& svg, std::span<const PathCommand> path);
// Each alignment as one path of class "alignment" (more for one of over kCommandsPerPath
// commands), over a light band as a base line is.
inline constexpr std::size_t kCommandsPerPath = 100'000;
void draw_alignments(SvgWriter& svg, const View& view,
                     const std::vector<PlanAlignment>& alignments);
void draw_ticks(SvgWriter& svg, const View& view, const std::vector<PlanLine>& lines,
                RoundLength interval);
// The alignments' ticks, their equations' bars as paths of class "equation", and their key
// points' diamonds, class "key-point".
void draw_station_ticks(SvgWriter& svg, const View& view,
                        const std::vector<PlanAlignment>& alignments, RoundLength interval);
// The letters, class "end", and the chainages, class "chainage", each on a light box.
void draw_letters(SvgWriter& svg, const std::vector<NameAt>& letters);
void draw_chainages(SvgWriter& svg, const std::vector<NameAt>& chainages, RoundLength interval,
                    std::string_view unit);
// The alignments' ends, class "end", chainages, class "chainage", equations, class
// "equation", and key points, class "key-point", each on a light box.
void draw_station_texts(SvgWriter& svg, const StationTexts& texts);
// Each placed label, class "label", its x and y the start of its baseline.
void draw_labels(SvgWriter& svg, const std::vector<LabelAt>& labels, IdList ids);
// Its length in `unit` (length_text).
void draw_scale_bar(SvgWriter& svg, const View& view, std::string_view unit);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_LAYERS_H
