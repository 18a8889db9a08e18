// read_alignment_file: which of the three kinds of alignment file the bytes are; and the
// check of names that repeat, which readers of more than one kind share.
#include "formats/alignment_file.h"

#include <initializer_list>
#include <map>
#include <string>

#include "formats/dxf/dxf_alignment.h"

namespace offset_survey::formats {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the first byte that is not a blank, a line end or a byte-order mark is '<'.
bool looks_like_xml(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      bytes.remove_prefix(kByteOrderMark.size());
      continue;
    }
    const char c = bytes.front();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c == '<';
    bytes.remove_prefix(1);
  }
  return false;
}

// Whether the first line ends in a CR with no LF after it: the line ends of classic Mac OS.
bool cr_only_lines(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  return end != std::string_view::npos && bytes[end] == '\r' &&
         (end + 1 == bytes.size() || bytes[end + 1] != '\n');
}

// Whether a file whose lines end in CR alone would be a DXF file with LF line ends: its first
// lines, so mended, are enough to tell.
bool cr_only_dxf(std::string_view bytes) {
  if (!cr_only_lines(bytes)) return false;
  constexpr std::size_t kHead = 256;
  std::string head(bytes.substr(0, kHead));
  for (char& c : head)
    if (c == '\r') c = '\n';
  return is_dxf(head);
}

bool starts_with_any(std::string_view bytes, std::initializer_list<std::string_view> marks) {
  for (const std::string_view mark : marks)
    if (bytes.starts_with(mark)) return true;
  return false;
}

}  // namespace

std::optional<AlignmentFileError> unreadable_kind(std::string_view bytes) {
  using namespace std::string_view_literals;
  // A UTF-32 mark begins as a UTF-16 one does, so it is looked for first.
  if (starts_with_any(bytes, {"\xFF\xFE\0\0"sv, "\0\0\xFE\xFF"sv}))
    return AlignmentFileError{0, "a UTF-32 file (its byte-order mark says so): save it as UTF-8"};
  if (starts_with_any(bytes, {"\xFF\xFE"sv, "\xFE\xFF"sv}))
    return AlignmentFileError{0, "a UTF-16 file (its byte-order mark says so): save it as UTF-8"};
  // '<' and a zero byte, either way round: XML in UTF-16 written without a mark.
  if (starts_with_any(bytes, {"<\0"sv, "\0<"sv}))
    return AlignmentFileError{0, "a UTF-16 file (its first bytes say so): save it as UTF-8"};
  if (bytes.starts_with("AutoCAD Binary DXF"))
    return AlignmentFileError{0, "a binary DXF drawing: save it as an ASCII DXF"};
  if (cr_only_dxf(bytes))
    return AlignmentFileError{
        0, "a DXF drawing whose lines end in CR alone: save it with LF or CR LF line ends"};
  return std::nullopt;
}

std::optional<RepeatedName> repeated_name(const AlignmentFile& file) {
  std::map<std::string_view, std::int64_t> first;
  for (const AlignmentDefinition& definition : file.alignments) {
    const auto [at, added] = first.try_emplace(definition.name, definition.line);
    if (!added) return RepeatedName{&definition, at->second};
  }
  return std::nullopt;
}

AlignmentFileKind alignment_file_kind(std::string_view bytes) {
  if (is_dxf(bytes)) return AlignmentFileKind::dxf;
  return looks_like_xml(bytes) ? AlignmentFileKind::landxml : AlignmentFileKind::csv;
}

AlignmentReading read_alignment_file(std::string bytes, char delimiter) {
  if (auto unreadable = unreadable_kind(bytes)) return std::move(*unreadable);
  const AlignmentFileKind kind = alignment_file_kind(bytes);
  if (kind == AlignmentFileKind::dxf) return read_dxf_alignments(bytes);
  if (kind == AlignmentFileKind::csv) return read_polyline_csv(bytes, delimiter);
  // The bytes go with the reading: the file is not held while its alignments are built.
  LandXmlReading reading = read_landxml(std::move(bytes));
  if (reading.error)
    return AlignmentFileError{reading.error->line, std::move(reading.error->message)};
  return build_alignments(reading.document);
}

}  // namespace offset_survey::formats
