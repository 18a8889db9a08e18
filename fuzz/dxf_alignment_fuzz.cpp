// The DXF alignment reader on any bytes: it never crashes or throws; a file it cannot take
// gives an error with a message and a line within the file (0 for the file as a whole); a
// file it takes gives one or more alignments, each with stations from 0 and no equations,
// a positive finite length, a line within the file, and parts that each start where the one
// before ends, within the millimetre the chain allows and the rounding of the coordinates.
// Each answers a position and a nearest point.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "check.h"
#include "formats/alignment_file.h"
#include "formats/dxf_alignment.h"

namespace offset_survey::fuzz::dxf_alignment_target {

// 1 mm, and a few units in the last place of the coordinates and lengths around a join.
bool joined(const ElementPoint& end, const ElementPoint& start, Ext length) {
  const Ext scale = std::max(
      {std::fabs(end.x), std::fabs(end.y), std::fabs(start.x), std::fabs(start.y), length});
  return std::hypot(end.x - start.x, end.y - start.y) <= 0.001L + 1e-12L * scale;
}

void check_definition(std::string_view file, std::int64_t lines,
                      const formats::AlignmentDefinition& definition) {
  const Alignment& alignment = definition.alignment;
  const Ext length = alignment.length();
  if (alignment.size() == 0 || !(length > 0) || !std::isfinite(static_cast<double>(length)))
    fail("an alignment without a positive finite length", file);
  if (definition.line < 1 || definition.line > lines) fail("an alignment outside the file", file);
  if (definition.start_station != 0 || !definition.equations.empty())
    fail("stations that do not start at 0", file);
  for (std::size_t i = 1; i < alignment.size(); ++i) {
    const AlignmentElement& before = alignment.part(i - 1).element;
    if (!joined(before.point_at(before.length()), alignment.part(i).element.point_at(0),
                before.length()))
      fail("a part that does not start where the one before it ends", file);
  }
  const std::optional<PlanPoint> middle = alignment.position(length / 2, 0);
  if (!middle) return;
  (void)alignment.nearest(static_cast<double>(middle->x) + 1, static_cast<double>(middle->y));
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
