// The longitudinal section's picture, one SVG group for each layer, written in the order they
// are drawn: header, grid and axes, the alignment's key points and equations, the profile,
// its vertices, the points, the vertices' and grades' texts, the points' labels, and the
// legend. Each writes only what its arguments hold; where things lie is the frame's
// (profile_frame.h).
#ifndef OFFSET_SURVEY_SKETCH_PROFILE_LAYERS_H
#define OFFSET_SURVEY_SKETCH_PROFILE_LAYERS_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/extended.h"
#include "geometry/vertical_profile.h"
#include "sketch/profile_frame.h"
#include "sketch/sketch_layers.h"

namespace offset_survey::sketch {

// The colours of the points: at their design height (forward, set out), and measured above
// the design (cut) or below it (fill).
inline constexpr const char* kDesignColour = "#333333";
inline constexpr const char* kCutColour = "#d62728";
inline constexpr const char* kFillColour = "#1f77b4";
inline constexpr const char* kProfileColour = "#2ca02c";
// Texts drawn over the lines of the section on a white outline, which keeps them legible
// where they cross one.
inline constexpr const char* kHalo =
    "stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";

// A point as the section keeps it: its station, design height and measured height (NaN for
// none).
struct SectionDot {
  double station = 0;
  double design = 0;
  double measured = 0;
  bool has_measured() const { return !std::isnan(measured); }
  double level() const { return has_measured() ? measured : design; }
};

// A place along the station axis: a key point ("TS 1150.00") or an equation, its text as
// xml_text writes it, at its continuous station.
struct SectionMark {
  Ext station = 0;
  std::string text;
};

// What the section shows of the horizontal alignment.
struct SectionAlignment {
  std::string name;  // as xml_text writes it
  Ext first = 0;     // its continuous stations
  Ext last = 0;
  std::vector<SectionMark> marks;  // by increasing station
  bool equations = false;
};

// The opening of the document, the page and the title with `subtitle` below it.
void draw_section_header(SvgWriter& svg, std::string_view title, std::string_view subtitle);
// The grid, the plot's frame, the ticks with their texts (classes "station-tick" at their
// x, "height-tick" at their y) and the axes' names.
void draw_section_axes(SvgWriter& svg, const SectionFrame& frame, std::string_view unit);
// Each mark as a dotted line across the plot and its text, class "key", below the station
// axis, where it covers no other; the number left without text.
std::size_t draw_marks(SvgWriter& svg, const SectionFrame& frame,
                       const std::vector<SectionMark>& marks);
// The profile as one path of class "profile", each grade a line and each curve in quadratic
// Béziers (a parabola exactly).
void draw_profile(SvgWriter& svg, const SectionFrame& frame, const VerticalProfile& profile);
// The lines between the vertices, dashed, and each vertex a circle of class "pvi".
void draw_vertices(SvgWriter& svg, const SectionFrame& frame,
                   const std::vector<ProfileVertex>& vertices);
// Each vertex's station, height and curve, class "pvi-label"; each grade's percent, class
// "grade", along its line. Drawn over the points, so that a crowd of them does not hide them.
void draw_vertex_texts(SvgWriter& svg, const SectionFrame& frame,
                       const std::vector<ProfileVertex>& vertices);
// Where the texts of draw_vertices stand, for the points' labels to keep clear of.
std::vector<Box> vertex_text_boxes(const SectionFrame& frame,
                                   const std::vector<ProfileVertex>& vertices);
// The points as circles of class "point", and from each measured one's design height to it
// a line coloured by cut and fill.
void draw_dots(SvgWriter& svg, const SectionFrame& frame, const std::deque<SectionDot>& dots);
// Each point's id (`ids`: the ids one after the other, point i's ending at ends[i]) and dz,
// class "label", upright above it, or below it where above it would cover one of `taken`,
// where it covers no other label; the number left out.
std::size_t draw_dot_labels(SvgWriter& svg, const SectionFrame& frame,
                            const std::deque<SectionDot>& dots, std::string_view ids,
                            const std::vector<std::uint32_t>& ends, const std::vector<Box>& taken);
// The key to the colours, and `caption` below it.
void draw_section_legend(SvgWriter& svg, std::string_view caption);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_PROFILE_LAYERS_H
