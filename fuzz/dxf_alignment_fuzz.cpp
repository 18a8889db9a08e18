// The DXF alignment reader on any bytes: it never crashes or throws; a file it cannot take
// gives an error with a message and a line within the file (0 for the file as a whole); a
// file it takes gives one or more alignments, each with stations from 0 and no equations,
// a positive finite length, a line within the file, and parts that each start where the one
// before ends, within the millimetre the chain allows and the rounding of the coordinates.
// Each answers a position and a nearest point.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "alignment_checks.h"
#include "check.h"
#include "formats/alignment_file.h"
#include "formats/dxf/dxf_alignment.h"

namespace offset_survey::fuzz::dxf_alignment_target {

void check_definition(std::string_view file, std::int64_t lines,
                      const formats::AlignmentDefinition& definition) {
  if (definition.line < 1 || definition.line > lines) fail("an alignment outside the file", file);
  if (definition.start_station != 0 || !definition.equations.empty())
    fail("stations that do not start at 0", file);
  check_alignment(definition.alignment, file);
}

void one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto lines = static_cast<std::int64_t>(std::count(file.begin(), file.end(), '\n')) + 1;
  const formats::AlignmentReading reading = formats::read_dxf_alignments(file);
  if (const auto* fault = std::get_if<formats::AlignmentFileError>(&reading)) {
    if (fault->line < 0 || fault->line > lines) fail("a fault at a line outside the file", file);
    if (fault->message.empty()) fail("a fault without a message", file);
    return;
  }
  const auto& built = std::get<formats::AlignmentFile>(reading);
  if (built.alignments.empty()) fail("a file taken without alignments", file);
  for (const formats::AlignmentDefinition& definition : built.alignments)
    check_definition(file, lines, definition);
}

}  // namespace offset_survey::fuzz::dxf_alignment_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::dxf_alignment_target::one_input(data, size);
  return 0;
}
#endif
