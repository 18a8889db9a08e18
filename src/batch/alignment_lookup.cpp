/*
 * Turns an alignment name into an index and the index into a Route. The constructor builds one
 * stationing per alignment in file order, so the same index serves both lists. Whole-book
 * questions and single rows settle on an alignment through the same two private searches, so their
 * answers agree.
 */
#include "batch/alignment_lookup.h"

#include <utility>

#include "batch/messages.h"

namespace offset_survey::batch {

AlignmentLookup::AlignmentLookup(formats::AlignmentFile file, std::optional<std::string> name,
                                 Ext scale)
    : file_(std::move(file)), name_(std::move(name)) {
  stationings_.reserve(file_.alignments.size());
  // Loops over file_, because the parameter it was built from has already been moved from.
  for (const formats::AlignmentDefinition& definition : file_.alignments) {
    stationings_.emplace_back(definition.start_station, definition.equations,
                              definition.alignment.length(), scale);
  }
}

// Exact comparison, first match wins: a later alignment with a duplicate name cannot be reached.
std::optional<std::size_t> AlignmentLookup::find(std::string_view name) const {
  for (std::size_t i = 0; i < file_.alignments.size(); ++i) {
    if (file_.alignments[i].name == name) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> AlignmentLookup::chosen() const {
  // A given name that matches nothing yields nothing, even if the file holds just one alignment.
  if (name_) return find(*name_);
  if (file_.alignments.size() == 1) return 0;
  return std::nullopt;
}

std::string AlignmentLookup::names() const {
  std::string all;
  for (const formats::AlignmentDefinition& definition : file_.alignments) {
    if (!all.empty()) all += ", ";
    all += "'" + escaped(definition.name) + "'";
  }
  return all;
}

std::optional<std::string> AlignmentLookup::refusal(bool rows_name_one) const {
  // Tested even when rows name their own alignment, since a row with an empty field falls back to
  // this name.
  if (name_ && !find(*name_)) {
    return "--alignment-name: no alignment '" + escaped(*name_) +
           "' in the file (it has: " + names() + ")";
  }
  if (!rows_name_one && !chosen()) {
    return "the alignment file holds several alignments (" + names() +
           "): give --alignment-name or a column 'alignment'";
  }
  return std::nullopt;
}

bool AlignmentLookup::has_equations(bool rows_name_one) const {
  if (!rows_name_one) {
    const auto index = chosen();
    return index && !file_.alignments[*index].equations.empty();
  }
  // Any row may name any alignment here, so one with equations is enough.
  for (const formats::AlignmentDefinition& definition : file_.alignments) {
    if (!definition.equations.empty()) return true;
  }
  return false;
}

bool AlignmentLookup::has_profiles(bool rows_name_one) const {
  if (!rows_name_one) {
    const auto index = chosen();
    return index && !file_.alignments[*index].profiles.empty();
  }
  for (const formats::AlignmentDefinition& definition : file_.alignments) {
    if (!definition.profiles.empty()) return true;
  }
  return false;
}

std::variant<Route, std::string> AlignmentLookup::route(std::string_view field) const {
  std::optional<std::size_t> index;
  if (!field.empty()) {
    index = find(field);
    // An unknown name is the row's error; it does not fall back to chosen().
    if (!index) return "no such alignment in the file (it has: " + names() + ")";
  } else {
    index = chosen();
    if (!index) return "no alignment named: the file has " + names();
  }
  const formats::AlignmentDefinition& definition = file_.alignments[*index];
  const VerticalProfile* profile =
      definition.profiles.empty() ? nullptr : &definition.profiles.front().profile;
  // The pointers lead into file_ and stationings_, so a Route must not outlive this lookup.
  return Route{&definition, &stationings_[*index], *index, profile};
}

}  // namespace offset_survey::batch
