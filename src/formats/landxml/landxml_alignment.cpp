// build_alignments: each LandXML alignment's elements built in order and joined, then its
// stations placed on the chain they make.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "formats/alignment_file.h"
#include "formats/design_profile.h"
#include "formats/landxml/landxml_elements.h"
#include "formats/landxml/landxml_stations.h"
#include "formats/landxml/landxml_tolerance.h"

namespace offset_survey::formats {

namespace {

using landxml::BuiltElement;
using landxml::Tolerance;

// The chain of an alignment's elements, each joined to the one before it.
struct Chain {
  std::vector<AlignmentPart> parts;
  // One entry for each element, not for each part: an IrregularLine adds several parts but a
  // single start. Distances count from 0 at the alignment's first point, without staStart.
  std::vector<Ext> element_starts;  // each element's distance along
  Ext length = 0;
};

// Stops at the first element that cannot be built or does not join. Warnings from the elements
// before it are already in `warnings` by then.
std::variant<Chain, AlignmentFileError> chain_of(const LandXmlAlignment& given,
                                                 const Tolerance& tolerance,
                                                 std::vector<AlignmentWarning>& warnings) {
  Chain chain;
  chain.parts.reserve(given.elements.size());
  chain.element_starts.reserve(given.elements.size());
  // Empty until the first element is built, so that one has nothing to join and its gap counts as
  // 0.
  std::optional<PlanPoint> end;
  for (const LandXmlElement& element : given.elements) {
    auto build = landxml::build_element(element, tolerance, warnings);
    if (const auto* fault = std::get_if<AlignmentFileError>(&build)) return *fault;
    BuiltElement& built = std::get<BuiltElement>(build);
    // Elements may meet at an angle (a bend is a vertex of the alignment), but not apart.
    const Ext apart = end ? std::hypot(built.start.x - end->x, built.start.y - end->y) : 0;
    if (tolerance.exceeded_by(apart))
      return landxml::error_at(element.line, std::string(landxml::kind_name(element)) +
                                                 " does not join the element before it: " +
                                                 tolerance.apart(apart) + " apart");
    // For a Curve or Spiral this is the computed end, not the file's End, so the next gap is
    // measured from where the geometry really stops.
    end = built.end;
    // Recorded before this element's parts are added: elements of length 10 and 5 start at 0 and
    // 10, and the chain ends with length 15.
    chain.element_starts.push_back(chain.length);
    for (AlignmentPart& part : built.parts) {
      // The length is read before the part is moved from on the next line.
      chain.length += part.element.length();
      chain.parts.push_back(std::move(part));
    }
  }
  return chain;
}

std::variant<AlignmentDefinition, AlignmentFileError> definition_of(
    const LandXmlAlignment& given, const Tolerance& tolerance,
    std::vector<AlignmentWarning>& warnings) {
  auto chain_or_fault = chain_of(given, tolerance, warnings);
  if (const auto* fault = std::get_if<AlignmentFileError>(&chain_or_fault)) return *fault;
  Chain& chain = std::get<Chain>(chain_or_fault);
  // Only `parts` is moved out of the chain; `element_starts` stays whole for the station check
  // below.
  AlignmentDefinition built{
      given.name, given.line, Alignment(std::move(chain.parts)), given.sta_start, {}, {}, {}};
  if (auto fault = landxml::place_equations(given, tolerance, built, warnings)) return *fault;
  landxml::check_given_stations(given, chain.element_starts, built, tolerance, warnings);
  for (const LandXmlProfile& profile : given.profiles) {
    auto made = build_design_profile(given_profile(profile), tolerance, warnings);
    if (const auto* fault = std::get_if<AlignmentFileError>(&made)) return *fault;
    built.profiles.push_back(std::move(std::get<DesignProfile>(made)));
  }
  return built;
}

}  // namespace

// One fault in any alignment refuses the whole file, and the warnings gathered so far go with it.
AlignmentReading build_alignments(const LandXmlDocument& document) {
  const Tolerance tolerance(document.unit);
  AlignmentFile file;
  file.unit = document.unit;
  for (const LandXmlAlignment& given : document.alignments) {
    // All alignments append to one warning list, element by element first, then stations and
    // profiles, so it need not follow the file's lines until sorted below.
    auto definition = definition_of(given, tolerance, file.warnings);
    if (auto* fault = std::get_if<AlignmentFileError>(&definition)) return std::move(*fault);
    file.alignments.push_back(std::move(std::get<AlignmentDefinition>(definition)));
  }
  // In the order of the file, as a reader goes through it.
  std::stable_sort(
      file.warnings.begin(), file.warnings.end(),
      [](const AlignmentWarning& a, const AlignmentWarning& b) { return a.line < b.line; });
  return file;
}

}  // namespace offset_survey::formats
