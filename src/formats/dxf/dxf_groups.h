// The group codes of a DXF file, one pair of lines at a time: an integer code line, then its
// value line. Lines end in LF or CRLF; blanks around the code are allowed, and a value keeps
// its text but for the CR. A byte-order mark before the first code is skipped. Part of the
// DXF alignment reader (formats/dxf/dxf_alignment.h); not for use on its own.
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_GROUPS_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_GROUPS_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/alignment_file.h"

namespace offset_survey::formats::dxf {

struct DxfGroup {
  int code = 0;
  std::string_view value;  // within the bytes the reader was given
  std::int64_t line = 0;   // the value's line: where a fault in it is
};

class DxfGroups {
 public:
  explicit DxfGroups(std::string_view bytes);

  // The next group, or none at the end of the file or at a fault (then fault() says which):
  // a code that is no integer of at most 4 digits, or a code without its value line.
  std::optional<DxfGroup> next();
  const std::optional<AlignmentFileError>& fault() const { return fault_; }

 private:
  std::optional<std::string_view> next_line();

  std::string_view rest_;
  std::int64_t line_ = 0;  // the line last taken
  std::optional<AlignmentFileError> fault_;
};

// Whether the bytes begin as a DXF file does: the first line that is not blank (after a
// byte-order mark) is the code 0, and the next SECTION.
bool looks_like_dxf(std::string_view bytes);

// A value's text without the blanks around it: names are matched on that.
std::string_view trimmed_value(const DxfGroup& group);

}  // namespace offset_survey::formats::dxf

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_GROUPS_H
