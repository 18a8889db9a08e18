// The sketch's picture, one SVG group for each layer, written in the order they are drawn:
// header, north arrow, perpendiculars, markers, base lines, ticks, letters, chainages,
// labels, scale bar, legend. Each writes only what its arguments hold; where things lie is
// the view's and the placed texts' (sketch_view.h, sketch_labels.h).
#ifndef OFFSET_SURVEY_FORMATS_SKETCH_LAYERS_H
#define OFFSET_SURVEY_FORMATS_SKETCH_LAYERS_H

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "formats/sketch_labels.h"
#include "formats/sketch_text.h"
#include "formats/sketch_view.h"
#include "geometry/extended.h"
#include "io/buffered_writer.h"

namespace offset_survey::formats {

// The marker colours, one for each base line in the order they first appear, then again
// from the first.
inline constexpr const char* kBaseLineColours[] = {"#d62728", "#1f77b4", "#2ca02c",
                                                   "#9467bd", "#ff7f0e", "#8c564b"};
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

// One base line in the legend: the id of the first point on it and its A and B.
struct LegendEntry {
  std::string id;  // as xml_text writes it
  double xA, yA, xB, yB;
};
// The legend's entries up to this many, then "and N more".
inline constexpr std::size_t kLegendEntries = 12;

// The texts of the legend, as xml_text writes them, and the room they take below the scale
// bar; the page is made wide enough for them.
std::string legend_text(const LegendEntry& entry);
Ext legend_width(const std::vector<LegendEntry>& entries, std::size_t lines);
Ext legend_height(std::size_t lines);

// The opening of the document, the page and the title with `subtitle` below it.
void draw_header(SvgWriter& svg, const View& view, std::string_view title,
                 std::string_view subtitle);
void draw_north_arrow(SvgWriter& svg, const View& view);
// From each point's foot on AB to the point.
void draw_perpendiculars(SvgWriter& svg, const View& view, const std::vector<PlanLine>& lines,
                         const std::deque<PlanPoint>& points);
// The markers, one group for each colour of base line.
void draw_markers(SvgWriter& svg, const View& view, std::size_t lines,
                  const std::deque<PlanPoint>& points, std::string_view radius);
// AB solid, its extension to the feet beyond A or B dashed.
void draw_base_lines(SvgWriter& svg, const View& view, const std::vector<PlanLine>& lines);
void draw_ticks(SvgWriter& svg, const View& view, const std::vector<PlanLine>& lines,
                RoundLength interval);
// The letters, class "end", and the chainages, class "chainage", each on a light box.
void draw_letters(SvgWriter& svg, const std::vector<NameAt>& letters);
void draw_chainages(SvgWriter& svg, const std::vector<NameAt>& chainages, RoundLength interval);
// Each placed label, class "label", its x and y the start of its baseline.
void draw_labels(SvgWriter& svg, const std::vector<LabelAt>& labels, IdList ids);
void draw_scale_bar(SvgWriter& svg, const View& view);
// Below the scale bar: each entry's marker and text, then "and N more" of `lines`.
void draw_legend(SvgWriter& svg, const View& view, const std::vector<LegendEntry>& entries,
                 std::size_t lines);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_SKETCH_LAYERS_H
