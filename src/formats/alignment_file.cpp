// read_alignment_file: which of the three kinds of alignment file the bytes are; and the
// check of names that repeat, which readers of more than one kind share.
#include "formats/alignment_file.h"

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

}  // namespace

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
