/*
 * Cuts the bytes into lines and pairs them as code and value, holding only a view, so the caller's
 * bytes must outlive the reader and its groups. Each call to next() consumes two lines after any
 * blank ones. The first fault is kept and ends the reading, so a caller that gets no group must
 * check fault() to tell damage from the end.
 */
#include "formats/dxf/dxf_groups.h"

#include <string>

#include "io/ascii.h"

namespace offset_survey::formats::dxf {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Codes run from -5 to 1071: four digits are room enough, and no longer text can overflow.
constexpr std::size_t kMaxCodeDigits = 4;

std::string_view without_mark(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// The code of a code line, blanks around it aside: an optional '-' and 1 to 4 digits.
std::optional<int> code_of(std::string_view text) {
  text = io::trim_blanks(text);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // A lone '-' is empty by now and is refused here; "-5" has left "5", negated at the end.
  if (text.empty() || text.size() > kMaxCodeDigits) return std::nullopt;
  int code = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + (c - '0');
  }
  return negative ? -code : code;
}

}  // namespace

DxfGroups::DxfGroups(std::string_view bytes) : rest_(without_mark(bytes)) {}

std::optional<std::string_view> DxfGroups::next_line() {
  if (rest_.empty()) return std::nullopt;
  const std::size_t end = rest_.find('\n');
  std::string_view line = rest_.substr(0, end);
  // A last line without LF takes all that remains; a final LF adds no empty line after it.
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++line_;
  return line;
}

std::optional<DxfGroup> DxfGroups::next() {
  if (fault_) return std::nullopt;
  // Blank lines between groups, as some writers leave at the end, are no groups.
  std::optional<std::string_view> code_line = next_line();
  while (code_line && io::trim_blanks(*code_line).empty() && !rest_.empty())
    code_line = next_line();
  if (!code_line || io::trim_blanks(*code_line).empty()) return std::nullopt;
  const std::optional<int> code = code_of(*code_line);
  if (!code) {
    fault_ = AlignmentFileError{line_, "a group code of 1 to 4 digits was expected here"};
    return std::nullopt;
  }
  // Blank lines are not skipped here: an empty value is still a value, and skipping it would shift
  // every later pair.
  const std::optional<std::string_view> value = next_line();
  if (!value) {
    // next_line() did not advance line_, so the fault is at the code's own line.
    fault_ = AlignmentFileError{
        line_, "group code " + std::to_string(*code) + " is the last line: its value is missing"};
    return std::nullopt;
  }
  return DxfGroup{*code, *value, line_};
}

bool looks_like_dxf(std::string_view bytes) {
  DxfGroups groups(bytes);
  const std::optional<DxfGroup> first = groups.next();
  return first && first->code == 0 && trimmed_value(*first) == "SECTION";
}

std::string_view trimmed_value(const DxfGroup& group) { return io::trim_blanks(group.value); }

}  // namespace offset_survey::formats::dxf
