// A design profile as a file gives it (each vertex with its line and the name its format
// gives it) made into a profile ready for heights, checked as it is built: a fault is an
// error with the line of the vertex at fault; a CircCurve whose given length is not the
// length its radius and grades give, within 1 mm, is a warning. Both LandXML profiles and a
// CSV of vertices come this way.
//   {"ProfAlign", "Design", line 40, vertices PVI (0, 100), ParaCurve 100 at (200, 104),
//    PVI (400, 100)} -> a profile with height 103.5 at station 200
#ifndef OFFSET_SURVEY_FORMATS_DESIGN_PROFILE_H
#define OFFSET_SURVEY_FORMATS_DESIGN_PROFILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/alignment_file.h"
#include "formats/landxml/landxml_tolerance.h"

namespace offset_survey::formats {

struct GivenVertex {
  std::int64_t line = 0;
  std::string_view kind;  // "PVI", "ParaCurve", a CSV's "vertex"
  ProfileVertex vertex;
  std::optional<double> arc_length;  // a circle's length as the file gives it
};

struct GivenProfile {
  std::string_view subject;  // "ProfAlign", "profile"
  std::string name;
  std::int64_t line = 0;
  std::vector<GivenVertex> vertices;
};

std::variant<DesignProfile, AlignmentFileError> build_design_profile(
    const GivenProfile& given, const landxml::Tolerance& tolerance,
    std::vector<AlignmentWarning>& warnings);

// A LandXML ProfAlign's vertices as a profile takes them.
GivenProfile given_profile(const LandXmlProfile& profile);

// A CSV of vertices: a header naming columns chainage (or station) and height, and perhaps
// length (a parabola's, centred on its vertex) and radius (a circle's); then a vertex a row,
// in the order of their stations. Fields are CSV with `delimiter`, numbers read as the field
// book reads them.
//   "chainage,height,length\n0,100,\n200,104,100\n400,100,\n" -> three vertices, a
//   parabola of 100 at the second
std::variant<GivenProfile, AlignmentFileError> read_profile_csv(std::string_view bytes,
                                                                char delimiter);

// A --profile file: a LandXML file's alignments with their profiles, or a CSV of vertices,
// which takes the unit of the alignment it is given to.
using ProfileReading = std::variant<AlignmentFile, GivenProfile, AlignmentFileError>;
ProfileReading read_profile_file(std::string bytes, char delimiter);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_DESIGN_PROFILE_H
