// An alignment file made into alignments ready to compute on: a LandXML file (its
// alignments' lines, arcs, clothoids and polylines, with their stations and equations), a
// DXF drawing (its LWPOLYLINEs with their bulges, and each layer's chain of LINEs and ARCs,
// arcs kept exact; formats/dxf/dxf_alignment.h) or a CSV polyline (columns x and y, the
// vertices in order). The geometry is checked as it is
// built, each fault an error with the line it stands on; what only looks odd (an element's
// own staStart or length that disagrees with the geometry) is a warning.
//
// Values keep the file's linear unit; the tolerances of the checks are 1 mm, converted into
// it.
#ifndef OFFSET_SURVEY_FORMATS_ALIGNMENT_FILE_H
#define OFFSET_SURVEY_FORMATS_ALIGNMENT_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/landxml/landxml.h"
#include "geometry/alignment.h"
#include "geometry/stationing.h"
#include "geometry/vertical_profile.h"

namespace offset_survey::formats {

// A station equation as the file gives it, for messages and the sketch: where it stands,
// and the stations back (computed from the geometry) and ahead.
struct EquationMark {
  std::int64_t line = 0;
  double back = 0;
  double ahead = 0;
};

// A design profile of an alignment: its name (empty where the file gives none), where it
// starts in its file, and its heights by station. Its stations are the alignment's own
// continuous ones, the start station plus the distance along, which station equations do not
// change: design programs write a profile so (one whose displayed stations begin anew every
// kilometre could be written no other way).
struct DesignProfile {
  std::string name;
  std::int64_t line = 0;
  VerticalProfile profile;
};

struct AlignmentDefinition {
  std::string name;       // UTF-8; empty where the file gives none (a CSV polyline)
  std::int64_t line = 0;  // where it starts in its file
  Alignment alignment;
  double start_station = 0;
  std::vector<StationEquation> equations;  // by increasing distance, each within the length
  std::vector<EquationMark> marks;         // one per equation, in the same order
  std::vector<DesignProfile> profiles;     // in the file's order; often none
};

struct AlignmentWarning {
  std::int64_t line = 0;
  std::string message;  // e.g. "Curve: length 78.6 in the file, 78.539816 from its geometry"
};

struct AlignmentFile {
  LinearUnit unit = LinearUnit::meter;
  std::vector<AlignmentDefinition> alignments;  // never empty
  std::vector<AlignmentWarning> warnings;
};

// Why a file gives no alignments: the line the fault stands on (0 for the file as a whole)
// and what is wrong, e.g. {12, "Line does not join the element before it: 0.0042 apart"}.
struct AlignmentFileError {
  std::int64_t line = 0;
  std::string message;
};

using AlignmentReading = std::variant<AlignmentFile, AlignmentFileError>;

// The alignments of a LandXML document, checked: consecutive elements join within 1 mm
// (where both ends are given), an arc's radius matches its Start-Center distance within
// 1 mm and its End is where it ends, a spiral's End follows from its Start, direction
// (Start to PI), length and radii within 1 mm and it turns by a whole circle at most;
// equations lie within the alignment.
AlignmentReading build_alignments(const LandXmlDocument& document);

// A CSV polyline's alignment: a header naming columns x and y (others are ignored), then one
// vertex a row, two or more; a vertex equal to the one before it is skipped. Its stations
// start at 0 and its unit is the book's (metres unless told). Fields are CSV with
// `delimiter`, numbers read as the field book reads them.
AlignmentReading read_polyline_csv(std::string_view bytes, char delimiter);

// A name chooses its alignment, so a second alignment of a name already taken could never be
// chosen: the first such (in the file's order) and the line of the first of its name, or
// none. A DXF layer and a GIS feature's name field give names that may repeat.
struct RepeatedName {
  const AlignmentDefinition* second = nullptr;
  std::int64_t first_line = 0;
};
std::optional<RepeatedName> repeated_name(const AlignmentFile& file);

// Which of the three the bytes are: see read_alignment_file.
enum class AlignmentFileKind { landxml, dxf, csv };
AlignmentFileKind alignment_file_kind(std::string_view bytes);

// Why the bytes can be none of the three as they stand, where a user can save them as one:
// UTF-16 or UTF-32 text (a byte-order mark, or '<' with a zero byte beside it), a binary DXF
// drawing, or a DXF drawing whose lines end in CR alone. A line end of CR alone in a DXF value
// is read as part of the value, as it is in any other DXF, so such a drawing is refused with
// what to do rather than read with a second rule for its lines. None for any other bytes.
std::optional<AlignmentFileError> unreadable_kind(std::string_view bytes);

// One of the three, told by its first line that is not blank, after a byte-order mark: the
// group code 0 followed by the line SECTION is DXF; else a first byte '<' (blanks and line
// ends aside) is LandXML, and anything else a CSV polyline.
// Bytes that unreadable_kind names are refused, with what they are.
// The bytes are taken over, so that they are not held while the alignments are built.
AlignmentReading read_alignment_file(std::string bytes, char delimiter);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_ALIGNMENT_FILE_H
