/*
 * Settles which design profile each alignment keeps, in two steps on the same AlignmentFile.
 * First, if a profile file is given, its profiles replace those the alignments came with, by a
 * LandXML or a CSV route. Then the alignments the rows can use are narrowed to one profile each,
 * and the others lose theirs. A step that fails says why and returns a status, which ends the work
 * there; an empty optional means go on.
 */
#include "batch/profiles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "batch/alignment_source.h"
#include "batch/messages.h"
#include "formats/design_profile.h"
#include "io/file_input.h"

namespace offset_survey::batch {

namespace {

using formats::AlignmentDefinition;
using formats::DesignProfile;

std::string names_of(const std::vector<DesignProfile>& profiles) {
  std::string all;
  for (const DesignProfile& profile : profiles) {
    if (!all.empty()) all += ", ";
    all += "'" + escaped(profile.name) + "'";
  }
  return all;
}

std::string alignment_named(const AlignmentDefinition& definition) {
  return definition.name.empty() ? std::string("the alignment")
                                 : "the alignment '" + escaped(definition.name) + "'";
}

// The one profile of `definition` its rows use, or why none can be told.
std::optional<std::string> choose_one(AlignmentDefinition& definition,
                                      const std::optional<std::string>& name) {
  auto& profiles = definition.profiles;
  // Without --profile-name, a single profile needs no choice. With it, even a single profile must
  // bear the name, so that a mistyped name is refused rather than passed over.
  if (profiles.size() <= 1 && !name) return std::nullopt;
  if (!name) {
    return alignment_named(definition) + " has several profiles (" + names_of(profiles) +
           "): give --profile-name";
  }
  const auto is_named = [&](const DesignProfile& profile) { return profile.name == *name; };
  // Names may repeat within an alignment, so the matches are counted before one is taken: of
  // profiles 'A', 'B', 'B', the name 'A' is accepted, while 'B' and 'C' are refused.
  const auto count = std::count_if(profiles.begin(), profiles.end(), is_named);
  if (count != 1) {
    const char* how = count == 0 ? " has no profile '" : " has two profiles '";
    return "--profile-name: " + alignment_named(definition) + how + escaped(*name) +
           "' (it has: " + names_of(profiles) + ")";
  }
  // Moved out before the clear, which would destroy it along with the rest. The refusal above,
  // which lists the names, has to come before this move.
  DesignProfile chosen = std::move(*std::find_if(profiles.begin(), profiles.end(), is_named));
  profiles.clear();
  profiles.push_back(std::move(chosen));
  return std::nullopt;
}

// The alignments the rows can use: the one --alignment-name names, else every one.
bool in_use(const Options& options, const AlignmentDefinition& definition) {
  return !options.alignment_name || definition.name == *options.alignment_name;
}

// An option for heights where no alignment the rows can use has a profile would do nothing.
std::optional<int> choose_among(const Options& options, formats::AlignmentFile& file) {
  bool any = false;
  for (AlignmentDefinition& definition : file.alignments) {
    // Cleared before the choice, so that an alignment the rows cannot use never refuses the run
    // for having several profiles or none of the given name.
    if (!in_use(options, definition)) definition.profiles.clear();
    if (definition.profiles.empty()) continue;
    any = true;
    if (auto refusal = choose_one(definition, options.profile_name)) return cannot_run(*refusal);
  }
  const bool height_tolerance = options.stake_tolerance && options.stake_tolerance->height;
  // The first of the three that is set, in this order. It is used only where one of them is, so
  // the last branch then stands for a stake tolerance with a height part.
  const char* option = options.profile_name ? "--profile-name"
                       : options.crossfall  ? "--crossfall"
                                            : "--stake-tolerance";
  if (!any && (options.profile_name || options.crossfall || height_tolerance)) {
    return cannot_run(std::string(option) +
                      ": the alignment has no design profile to give heights; give one with "
                      "--profile");
  }
  return std::nullopt;
}

// A LandXML file's profiles for each alignment: those of its namesake, else all of them.
std::optional<int> take_landxml(const Options& options, const formats::AlignmentFile& given,
                                formats::AlignmentFile& file) {
  // Nothing here converts chainages or heights, so profiles in another unit than the alignment's
  // are refused.
  if (given.unit != file.unit) {
    return cannot_run("--profile: '" + escaped(options.profile) + "' is in " +
                      std::string(formats::unit_symbol(given.unit)) + ", the alignment in " +
                      std::string(formats::unit_symbol(file.unit)));
  }
  std::vector<DesignProfile> every;
  for (const AlignmentDefinition& source : given.alignments)
    every.insert(every.end(), source.profiles.begin(), source.profiles.end());
  // Each alignment starts with every profile, then a namesake's list replaces that. With two
  // profiles under 'A' and one under 'B', alignment 'B' gets one, and an unnamed alignment gets
  // all three, from which --profile-name must then choose. A namesake without profiles leaves the
  // alignment with none.
  for (AlignmentDefinition& definition : file.alignments) {
    definition.profiles = every;
    for (const AlignmentDefinition& source : given.alignments) {
      if (!definition.name.empty() && source.name == definition.name)
        definition.profiles = source.profiles;
    }
  }
  return std::nullopt;
}

// A CSV profile, in the alignment's unit, for the one alignment the run uses.
std::optional<int> take_csv(const Options& options, const formats::GivenProfile& given,
                            formats::AlignmentFile& file) {
  if (file.alignments.size() > 1 && !options.alignment_name) {
    return cannot_run("--profile: a CSV profile is one alignment's, and the alignment file " +
                      std::string("holds several: give --alignment-name"));
  }
  std::vector<formats::AlignmentWarning> warnings;
  auto made =
      formats::build_design_profile(given, formats::landxml::Tolerance(file.unit), warnings);
  formats::AlignmentFile checked;
  // said() takes the reading of a whole alignment file, so the warnings travel in one that is
  // otherwise empty.
  checked.warnings = std::move(warnings);
  if (auto* fault = std::get_if<formats::AlignmentFileError>(&made)) {
    (void)said(std::move(*fault), options.profile);
    return kCannotRun;
  }
  (void)said(std::move(checked), options.profile);
  // The alignments' own profiles go even where the new one is not given, so that none of them is
  // left to compete with the CSV's.
  for (AlignmentDefinition& definition : file.alignments) {
    definition.profiles.clear();
    if (in_use(options, definition)) definition.profiles.push_back(std::get<DesignProfile>(made));
  }
  return std::nullopt;
}

std::optional<int> take_profile_file(const Options& options, formats::AlignmentFile& file) {
  io::FileInput input(options.profile);
  if (input.error() != 0) {
    return cannot_run("--profile: cannot open '" + escaped(options.profile) +
                      "': " + std::strerror(input.error()));
  }
  auto bytes = whole_file(input, options.profile, "--profile");
  if (!bytes) return kCannotRun;
  auto reading = formats::read_profile_file(std::move(*bytes), options.delimiter);
  // Vertices from a CSV go their own way. The other two outcomes, a fault or a LandXML file, are
  // put into an AlignmentReading below, so that said() reports them as it does for an alignment
  // file.
  if (auto* csv = std::get_if<formats::GivenProfile>(&reading))
    return take_csv(options, *csv, file);
  formats::AlignmentReading landxml;
  if (auto* fault = std::get_if<formats::AlignmentFileError>(&reading)) {
    landxml = std::move(*fault);
  } else {
    landxml = std::move(std::get<formats::AlignmentFile>(reading));
  }
  auto given = said(std::move(landxml), options.profile);
  if (!given) return kCannotRun;
  return take_landxml(options, *given, file);
}

}  // namespace

std::optional<int> choose_profiles(const Options& options, formats::AlignmentFile& file) {
  // The replacement comes first, so that --profile-name and the check for missing heights apply to
  // the profiles the run will really use.
  if (!options.profile.empty()) {
    if (auto status = take_profile_file(options, file)) return status;
  }
  return choose_among(options, file);
}

}  // namespace offset_survey::batch
