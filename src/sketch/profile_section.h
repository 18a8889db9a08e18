// The longitudinal section of an alignment with a design profile: an SVG drawing of the
// profile (its grades and vertical curves, each vertex marked with its station and height,
// each grade in percent) and of a book's points at their stations and heights, the measured
// ones coloured by cut and fill with their dz, over a station axis and a height axis whose
// scale is exaggerated by a round factor it prints (profile_frame.h). The key points of the
// horizontal alignment and its station equations stand along the station axis.
//
// The axis counts the profile's own stations, the alignment's continuous ones (its start
// station plus the distance along); the key points and equations are labelled with the
// stations a book shows, which an equation changes.
//
// It keeps 24 bytes a point, and the points' ids while they are labelled; points after
// kSectionPoints are counted, not drawn. Every text from a file is made safe XML first.
#ifndef OFFSET_SURVEY_SKETCH_PROFILE_SECTION_H
#define OFFSET_SURVEY_SKETCH_PROFILE_SECTION_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/stationing.h"
#include "geometry/vertical_profile.h"
#include "io/buffered_writer.h"
#include "sketch/profile_layers.h"

namespace offset_survey::sketch {

// Points after this many are counted, not drawn: the section's memory stays near 24 MB.
inline constexpr std::size_t kSectionPoints = 1'000'000;
// Up to this many points each has its id and dz beside it, where there is room; beyond, the
// points are markers only.
inline constexpr std::size_t kSectionLabels = 5'000;

// A computed point as the section takes it.
struct SectionPoint {
  std::string_view id;    // as the book writes it; empty for none
  std::int64_t line = 0;  // the line of its row, which names it where it has no id
  double station = 0;     // the profile's (continuous) station of its foot
  // Its design height, none where it lies beyond the profile; and its measured height.
  std::optional<double> design;
  std::optional<double> measured;
};

class ProfileSection {
 public:
  // The section of `profile` along `definition`, whose stations `stations` shows. What it
  // needs is copied.
  ProfileSection(std::string title, const formats::AlignmentDefinition& definition,
                 const Stationing& stations, const VerticalProfile& profile);

  // The name of the unit of stations and heights ("m", "ft", ...); metres where not given.
  void set_unit(std::string_view name);

  // Adds a point, or counts it: one without a design height, one past kSectionPoints.
  void add(const SectionPoint& point);
  // Counts a point of the book along another alignment, which this section does not show.
  void add_elsewhere() { ++elsewhere_; }
  // Points not drawn because kSectionPoints were.
  std::size_t dropped() const { return dropped_; }

  // The SVG document, written through `out`.
  void write(io::BufferedWriter& out) const;

 private:
  void keep_id(const SectionPoint& point);
  SectionFrame frame() const;
  std::string subtitle(const SectionFrame& frame) const;
  std::string caption(std::size_t unlabelled) const;

  std::string title_;
  std::string unit_ = "m";  // as xml_text writes it
  VerticalProfile profile_;
  SectionAlignment alignment_;
  std::deque<SectionDot> points_;  // a deque: no copy of them all as it grows
  // The ids one after the other, cleaned; point i's ends at id_ends_[i]. Kept while labelled.
  std::string ids_;
  std::vector<std::uint32_t> id_ends_;
  std::size_t dropped_ = 0;    // past kSectionPoints
  std::size_t no_height_ = 0;  // beyond the profile, or not finite
  std::size_t elsewhere_ = 0;  // along another alignment
};

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_PROFILE_SECTION_H
