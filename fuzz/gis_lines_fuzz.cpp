// A GIS layer's lines made into alignments, from any paths: the GDAL module hands over
// whatever coordinates a file holds, so every double is fair, NaN and infinity included.
// It never crashes or throws; a fault has a message and the line of one of the features
// (0 for the layer as a whole); what it takes is one or more alignments, each a feature's,
// with stations from 0 and no equations (no feature here has station fields), and the
// properties of every alignment (alignment_checks.h).
//
// The bytes are records: a control byte, then the step's end and, for an arc, its point on
// the way, each coordinate either a raw double (bit 4 of the control byte) or a 16-bit
// integer in centimetres, which gives real geometry more often. Bit 0 starts a new feature,
// bit 1 makes the step an arc, bits 2 and 3 name the feature (one of four names).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <variant>

#include "alignment_checks.h"
#include "check.h"
#include "formats/gis/gis_alignment.h"

namespace offset_survey::fuzz::gis_lines_target {

class Records {
 public:
  Records(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool next(std::uint8_t& byte) {
    if (at_ >= size_) return false;
    byte = data_[at_++];
    return true;
  }
  bool coordinate(bool raw, double& value) {
    if (raw) {
      if (size_ - at_ < sizeof value) return false;
      std::memcpy(&value, data_ + at_, sizeof value);
      at_ += sizeof value;
      return true;
    }
    std::int16_t centimetres = 0;
    if (size_ - at_ < sizeof centimetres) return false;
    std::memcpy(&centimetres, data_ + at_, sizeof centimetres);
    at_ += sizeof centimetres;
    value = centimetres / 100.0;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr std::array<const char*, 4> kNames = {"", "road", "lane", "road"};

formats::GisLines lines_of(Records& records) {
  formats::GisLines lines;
  std::uint8_t control = 0;
  while (records.next(control)) {
    const bool raw = (control & 16) != 0;
    formats::GisStep step;
    step.arc = (control & 2) != 0;
    if (!records.coordinate(raw, step.x) || !records.coordinate(raw, step.y)) break;
    if (step.arc && (!records.coordinate(raw, step.mid_x) || !records.coordinate(raw, step.mid_y)))
      break;
    if ((control & 1) != 0 || lines.lines.empty()) {
      step.arc = false;  // a path's first step is its start
      const auto line = static_cast<std::int64_t>(lines.lines.size()) + 2;
      lines.lines.push_back({kNames[(control >> 2) & 3], line, {}, {}, {}});
    }
    lines.lines.back().path.push_back(step);
  }
  return lines;
}

void one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view subject(reinterpret_cast<const char*>(data), size);
  Records records(data, size);
  formats::GisLines lines = lines_of(records);
  const auto last = static_cast<std::int64_t>(lines.lines.size()) + 1;
  // A feature of one vertex never comes from the module, which calls it a fault.
  for (const formats::GisLine& line : lines.lines)
    if (line.path.size() < 2) return;
  if (lines.lines.empty()) return;
  const formats::AlignmentReading reading = formats::read_gis_alignments(std::move(lines));
  if (const auto* fault = std::get_if<formats::AlignmentFileError>(&reading)) {
    if (fault->line < 0 || fault->line > last) fail("a fault at a line of no feature", subject);
    if (fault->message.empty()) fail("a fault without a message", subject);
    return;
  }
  const auto& built = std::get<formats::AlignmentFile>(reading);
  if (built.alignments.empty()) fail("a layer taken without alignments", subject);
  for (const formats::AlignmentDefinition& definition : built.alignments) {
    if (definition.line < 2 || definition.line > last) fail("an alignment of no feature", subject);
    if (definition.start_station != 0 || !definition.equations.empty())
      fail("stations that do not start at 0", subject);
    check_alignment(definition.alignment, subject);
  }
}

}  // namespace offset_survey::fuzz::gis_lines_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::gis_lines_target::one_input(data, size);
  return 0;
}
#endif
