/*
 * Gathers the points of one alignment against its design profile and draws them as a longitudinal
 * section. The constructor copies the profile and works out the marks along the axis; add then
 * stores a point or raises a counter. Nothing is scaled until write, which takes one frame from
 * the profile, the alignment and the stored points and shares it among the layers that plot
 * something. The counters come out as words in the caption.
 */
#include "sketch/profile_section.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/key_points.h"

namespace offset_survey::sketch {

namespace {

// An id is drawn up to this many bytes of its cleaned text, then "…".
constexpr std::size_t kIdBytes = 32;

// The key points and equations of the alignment, at their continuous stations, each named
// by the station a book shows there.
std::vector<SectionMark> marks_of(const formats::AlignmentDefinition& definition,
                                  const Stationing& stations) {
  const Ext start = definition.start_station;
  std::vector<SectionMark> marks;
  for (const KeyPoint& key : key_points(definition.alignment)) {
    // The station shown goes into the text alone; the mark stands at start plus distance. With a
    // start of 1000, a key point 150 along is placed at 1150 even where an equation makes its text
    // read otherwise.
    const Ext shown = stations.station_at(key.distance).station;
    marks.push_back({start + key.distance, xml_text(key.kind) + " " + station_text(shown, 2)});
  }
  // The two lists are read in step, the distance from one and the texts from the other, so the
  // loop ends with the shorter.
  for (std::size_t i = 0; i < definition.equations.size() && i < definition.marks.size(); ++i) {
    const formats::EquationMark& mark = definition.marks[i];
    marks.push_back({start + definition.equations[i].distance,
                     station_text(mark.back, 2) + " = " + station_text(mark.ahead, 2)});
  }
  // Key points were pushed first, and a stable sort keeps them ahead of an equation at the same
  // station.
  std::stable_sort(marks.begin(), marks.end(), [](const SectionMark& a, const SectionMark& b) {
    return a.station < b.station;
  });
  return marks;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

ProfileSection::ProfileSection(std::string title, const formats::AlignmentDefinition& definition,
                               const Stationing& stations, const VerticalProfile& profile)
    : title_(std::move(title)), profile_(profile) {
  alignment_.name = xml_text(definition.name, kIdBytes);
  alignment_.first = definition.start_station;
  alignment_.last = definition.start_station + definition.alignment.length();
  alignment_.marks = marks_of(definition, stations);
  alignment_.equations = !definition.equations.empty();
}

void ProfileSection::set_unit(std::string_view name) {
  unit_ = name.empty() ? "m" : xml_text(name);
}

void ProfileSection::add(const SectionPoint& point) {
  // Tested before the height, so once the section is full a point without a design height counts
  // as dropped too.
  if (points_.size() >= kSectionPoints) {
    ++dropped_;
    return;
  }
  if (!point.design || !std::isfinite(*point.design) || !std::isfinite(point.station)) {
    ++no_height_;
    return;
  }
  // An infinite measured height becomes NaN as well, so level() falls back to the design height
  // and the frame's range is not stretched to infinity.
  const bool measured = point.measured && std::isfinite(*point.measured);
  points_.push_back({point.station, *point.design,
                     measured ? *point.measured : std::numeric_limits<double>::quiet_NaN()});
  keep_id(point);
}

void ProfileSection::keep_id(const SectionPoint& point) {
  // The 5,001st point frees the ids kept so far; later points find id_ends_ empty and just return.
  // Swapping with a temporary gives the memory back, which clear() need not do.
  if (points_.size() > kSectionLabels) {
    if (!id_ends_.empty()) {
      std::string().swap(ids_);
      std::vector<std::uint32_t>().swap(id_ends_);
    }
    return;
  }
  // Ends are running lengths: the ids "P1" and "P20" make ids_ "P1P20" with ends 2 and 5.
  ids_ += point.id.empty() ? "line " + std::to_string(point.line) : xml_text(point.id, kIdBytes);
  id_ends_.push_back(static_cast<std::uint32_t>(ids_.size()));
}

SectionFrame ProfileSection::frame() const {
  Ext first = std::min(profile_.first_station(), alignment_.first);
  Ext last = std::max(profile_.last_station(), alignment_.last);
  Ext low = std::numeric_limits<Ext>::infinity();
  Ext high = -low;
  for (const ProfileVertex& vertex : profile_.vertices()) {
    low = std::min(low, vertex.height);
    high = std::max(high, vertex.height);
  }
  for (const SectionDot& dot : points_) {
    first = std::min(first, static_cast<Ext>(dot.station));
    last = std::max(last, static_cast<Ext>(dot.station));
    // Both heights count, so that the line between them fits: design 100 and measured 98.5 make
    // the range reach at least from 98.5 to 100.
    low = std::min({low, static_cast<Ext>(dot.design), static_cast<Ext>(dot.level())});
    high = std::max({high, static_cast<Ext>(dot.design), static_cast<Ext>(dot.level())});
  }
  return frame_of(first, last, low, high);
}

std::string ProfileSection::subtitle(const SectionFrame& frame) const {
  return "vertical scale exaggerated " + times_text(frame.exaggeration) + "; stations every " +
         length_text(frame.station_interval, unit_) + ", heights every " +
         length_text(frame.height_interval, unit_);
}

std::string ProfileSection::caption(std::size_t unlabelled) const {
  std::string text = counted(points_.size(), "point", "points") + " drawn";
  if (no_height_ != 0)
    text += "; " + counted(no_height_, "point", "points") + " without a design height not drawn";
  if (elsewhere_ != 0)
    text += "; " + counted(elsewhere_, "point", "points") + " along other alignments not drawn";
  if (dropped_ != 0) text += "; " + std::to_string(dropped_) + " more not drawn";
  // The same limit as in keep_id: exactly 5,000 points still have their ids.
  if (points_.size() > kSectionLabels) {
    text += "; no ids beyond " + std::to_string(kSectionLabels) + " points";
  } else if (unlabelled != 0) {
    text += "; " + counted(unlabelled, "text", "texts") + " left out where they would cover others";
  }
  if (alignment_.equations) {
    text +=
        "; the axis counts the profile's continuous stations, the key points are named by "
        "the stations the book shows";
  }
  return text;
}

void ProfileSection::write(io::BufferedWriter& out) const {
  SvgWriter svg(out);
  const SectionFrame frame = this->frame();
  std::string title = alignment_.name.empty() ? std::string("Longitudinal section")
                                              : alignment_.name + ": longitudinal section";
  // title_ was kept as given and is cleaned here, while alignment_.name was cleaned in the
  // constructor. The escaped bytes are an em dash in UTF-8.
  title += " \xE2\x80\x94 " + xml_text(title_);
  draw_section_header(svg, title, subtitle(frame));
  draw_section_axes(svg, frame, unit_);
  // The count of texts left out starts with the marks, grows with the points' labels and is
  // printed in the caption, so the legend has to come last.
  std::size_t unlabelled = draw_marks(svg, frame, alignment_.marks);
  draw_profile(svg, frame, profile_);
  draw_vertices(svg, frame, profile_.vertices());
  draw_dots(svg, frame, points_);
  draw_vertex_texts(svg, frame, profile_.vertices());
  unlabelled += draw_dot_labels(svg, frame, points_, ids_, id_ends_,
                                vertex_text_boxes(frame, profile_.vertices()));
  draw_section_legend(svg, caption(unlabelled));
}

}  // namespace offset_survey::sketch
