// The LandXML reader on any bytes: it never crashes or throws; a file it cannot take gives
// an error with a message and a line within the file; a file it takes gives alignments
// that each have elements, every value a number (a spiral's radius may be infinite, nothing
// else), and every line within the file. A file it takes is then built into alignments:
// a fault is a message at a line of the file, as is each warning; a built alignment has a
// positive length, its equations in order strictly inside it, and answers a position and a
// nearest point; its design profiles run forward and have a finite height along them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "check.h"
#include "formats/alignment_file.h"
#include "formats/landxml/landxml.h"
#include "formats/landxml/xml_source.h"

namespace offset_survey::fuzz::landxml_target {

using formats::LandXmlPoint;

struct Checker {
  std::string_view file;
  std::int64_t lines;

  void line(std::int64_t at) const {
    if (at < 1 || at > lines) fail("a line outside the file", file);
  }
  void number(double value) const {
    if (!std::isfinite(value)) fail("a value that is not a finite number", file);
  }
  void point(const LandXmlPoint& p) const {
    number(p.x);
    number(p.y);
    line(p.line);
  }
  void radius(double value) const {
    if (std::isnan(value) || value == -INFINITY) fail("a radius that is no number", file);
  }
  void shape(const formats::LandXmlLine& l) const {
    point(l.start);
    point(l.end);
  }
  void shape(const formats::LandXmlCurve& c) const {
    if (c.radius) number(*c.radius);
    point(c.start);
    point(c.center);
    point(c.end);
    if (c.pi) point(*c.pi);
  }
  void shape(const formats::LandXmlSpiral& s) const {
    radius(s.radius_start);
    radius(s.radius_end);
    point(s.start);
    point(s.pi);
    point(s.end);
  }
  void shape(const formats::LandXmlIrregularLine& l) const {
    if (l.points.size() < 2) fail("an irregular line of fewer than two points", file);
    for (const LandXmlPoint& p : l.points) point(p);
  }
};

void check_alignment(const Checker& check, const formats::LandXmlAlignment& alignment) {
  check.line(alignment.line);
  check.number(alignment.sta_start);
  if (alignment.length) check.number(*alignment.length);
  if (alignment.elements.empty()) fail("an alignment without elements", check.file);
  for (const formats::LandXmlElement& element : alignment.elements) {
    check.line(element.line);
    if (element.sta_start) check.number(*element.sta_start);
    if (element.length) check.number(*element.length);
    if (std::holds_alternative<formats::LandXmlSpiral>(element.shape) && !element.length)
      fail("a spiral without its length", check.file);
    std::visit([&](const auto& shape) { check.shape(shape); }, element.shape);
  }
  for (const formats::LandXmlStationEquation& equation : alignment.equations) {
    check.line(equation.line);
    check.number(equation.sta_internal);
    check.number(equation.sta_ahead);
    if (equation.sta_back) check.number(*equation.sta_back);
  }
}

// A built profile runs forward between finite stations and has a finite height and grade at
// its ends and between them.
void check_profile(const Checker& check, const formats::DesignProfile& profile) {
  check.line(profile.line);
  const VerticalProfile& heights = profile.profile;
  const Ext first = heights.first_station();
  const Ext last = heights.last_station();
  if (!(first < last) || !std::isfinite(first) || !std::isfinite(last))
    fail("a profile whose stations do not run forward", check.file);
  for (const Ext station : {first, first + (last - first) / 3, last}) {
    const auto height = heights.height_at(station);
    const auto grade = heights.grade_at(station);
    if (!height || !grade || !std::isfinite(*height) || !std::isfinite(*grade))
      fail("a profile without a finite height within its stations", check.file);
  }
}

void check_definition(const Checker& check, const formats::AlignmentDefinition& definition) {
  const Alignment& alignment = definition.alignment;
  const Ext length = alignment.length();
  if (alignment.size() == 0 || !(length > 0) || !std::isfinite(length))
    fail("an alignment without a positive length", check.file);
  check.line(definition.line);
  if (definition.marks.size() != definition.equations.size())
    fail("equations and their marks differ in number", check.file);
  Ext previous = 0;
  for (const StationEquation& equation : definition.equations) {
    if (!(equation.distance > previous && equation.distance < length))
      fail("an equation out of order or not strictly inside the alignment", check.file);
    previous = equation.distance;
  }
  for (const formats::EquationMark& mark : definition.marks) check.line(mark.line);
  for (const formats::DesignProfile& profile : definition.profiles) check_profile(check, profile);
  const std::optional<PlanPoint> middle = alignment.position(length / 2, 0);
  if (middle)
    (void)alignment.nearest(static_cast<double>(middle->x) + 1, static_cast<double>(middle->y));
}

void check_built(const Checker& check, const formats::LandXmlDocument& document) {
  const formats::AlignmentReading reading = formats::build_alignments(document);
  if (const auto* fault = std::get_if<formats::AlignmentFileError>(&reading)) {
    check.line(fault->line);
    if (fault->message.empty()) fail("a build fault without a message", check.file);
    return;
  }
  const formats::AlignmentFile& built = std::get<formats::AlignmentFile>(reading);
  if (built.alignments.size() != document.alignments.size())
    fail("an alignment lost in the build", check.file);
  for (const formats::AlignmentWarning& warning : built.warnings) {
    check.line(warning.line);
    if (warning.message.empty()) fail("a warning without a message", check.file);
  }
  for (const formats::AlignmentDefinition& definition : built.alignments)
    check_definition(check, definition);
}

void one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // ISO-8859-1 puts a byte into one character: the lines are those of the bytes as given.
  const Checker check{file, formats::LineIndex(file).lines()};
  const formats::LandXmlReading reading = formats::read_landxml(std::string(file));
  if (reading.error) {
    check.line(reading.error->line);
    if (reading.error->message.empty()) fail("an error without a message", file);
    return;
  }
  if (reading.document.alignments.empty()) fail("a file taken without alignments", file);
  for (const formats::LandXmlAlignment& alignment : reading.document.alignments)
    check_alignment(check, alignment);
  check_built(check, reading.document);
}

}  // namespace offset_survey::fuzz::landxml_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::landxml_target::one_input(data, size);
  return 0;
}
#endif
