#include "batch/option_texts.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "batch/messages.h"

namespace offset_survey::batch {

namespace {

// A value read from its option's text into `into`, or an exit status (2) with the option's
// name before what is wrong with it: "--delimiter: ...".
template <class T, class Into>
std::optional<int> take(Parsed<T> parsed, std::string_view option, Into& into) {
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    return cannot_run(std::string(option) + ": " + *problem);
  }
  into = std::move(std::get<T>(parsed));
  return std::nullopt;
}

// How the book writes its distances: the scale factor and the chainage's form.
std::optional<int> read_distance_texts(const OptionTexts& texts, Options& options) {
  if (texts.given.scale_factor) {
    double factor = 1;
    if (auto status = take(read_scale_factor(texts.scale_factor), "--scale-factor", factor)) {
      return status;
    }
    // The measured length already turns ground distances into grid distances.
    if (options.base && options.base->measuredLengthAB) {
      return cannot_run(
          "--scale-factor: not with a LENGTH in --base, which scales the distances itself");
    }
    options.scale_factor = factor;
  }
  return take(read_station_format(texts.station_format), "--station-format",
              options.station_format);
}

// The values of the base line, the book's form and the computation.
std::optional<int> read_computation_texts(const OptionTexts& texts, Options& options) {
  if (!texts.base.empty()) {
    if (auto status = take(read_base(texts.base), "--base", options.base)) return status;
  }
  if (auto status = take(read_delimiter(texts.delimiter), "--delimiter", options.delimiter)) {
    return status;
  }
  if (!texts.columns.empty()) {
    if (auto status = take(read_column_list(texts.columns), "--columns", options.columns)) {
      return status;
    }
  }
  if (auto status = take(read_tolerance(texts.tolerance), "--tolerance", options.tolerance)) {
    return status;
  }
  return read_distance_texts(texts, options);
}

// The as-staked check: along an alignment, which computes both ways itself.
std::optional<int> read_staked_texts(const OptionTexts& texts, Options& options) {
  if (!options.as_staked) {
    if (texts.given.stake_tolerance) {
      return cannot_run("--stake-tolerance: give the staked points to check with --as-staked");
    }
    return std::nullopt;
  }
  if (options.inverse) {
    return cannot_run(
        "--as-staked: not with --inverse; the check computes the design forward and the staked "
        "point inverse itself");
  }
  if (!texts.given.stake_tolerance) return std::nullopt;
  return take(read_stake_tolerance(texts.stake_tolerance), "--stake-tolerance",
              options.stake_tolerance);
}

// The setting-out list: made from the alignment alone, forward, with no book to read.
std::optional<int> read_setting_out_texts(const OptionTexts& texts, Options& options) {
  const GivenOptions& given = texts.given;
  if (!given.every && !given.key_points) {
    if (!given.offsets) return std::nullopt;
    return cannot_run(
        "--offsets: give --every or --key-points; a book's rows give their own offsets");
  }
  if (given.every && given.key_points) {
    return cannot_run(
        "--key-points: not with --every; the one lists the stations at an interval "
        "too, the other only the joints and ends");
  }
  const std::string name = given.every ? "--every" : "--key-points";
  if (!given.alignment) return cannot_run(name + ": give the alignment file with --alignment");
  if (options.inverse)
    return cannot_run(name + ": not with --inverse; the list is computed forward");
  if (options.as_staked)
    return cannot_run(name + ": not with --as-staked, which checks a book of staked points");
  if (options.input_given) {
    return cannot_run(name + ": the list is made from the alignment alone; give no field book");
  }
  if (given.layer) return cannot_run(name + ": no book is read; not with --layer");
  if (given.every) {
    if (auto status = take(read_interval(texts.every), "--every", options.every)) return status;
  }
  if (given.offsets) return take(read_offset_list(texts.offsets), "--offsets", options.offsets);
  return std::nullopt;
}

// The alignment file instead of base lines, and which of its alignments.
std::optional<int> read_alignment_texts(const OptionTexts& texts, Options& options) {
  const bool named = texts.given.alignment_name;
  if (!texts.given.alignment) {
    if (named) return cannot_run("--alignment-name: give the alignment file with --alignment");
    if (texts.given.alignment_layer) {
      return cannot_run("--alignment-layer: give the alignment file with --alignment");
    }
    // Heights come from a profile along an alignment, the as-staked check needs the stations
    // an alignment gives, and a base line's chainages run on past A and B without being asked.
    for (const auto& [given, name] : {std::pair{texts.given.profile, "--profile"},
                                      std::pair{texts.given.profile_name, "--profile-name"},
                                      std::pair{texts.given.crossfall, "--crossfall"},
                                      std::pair{options.as_staked, "--as-staked"},
                                      std::pair{texts.given.extend_ends, "--extend-ends"}}) {
      if (given)
        return cannot_run(std::string(name) + ": give the alignment file with --alignment");
    }
    return std::nullopt;
  }
  if (!texts.base.empty()) {
    return cannot_run("--alignment: not with --base; the rows are computed along one or the other");
  }
  // A setting-out list reads no book: standard input is free for the alignment.
  const bool book_on_input = options.input == "-" && !options.setting_out();
  if (options.alignment == "-" && book_on_input) {
    return cannot_run(
        "--alignment: standard input carries the field book; give the alignment a file name");
  }
  if (named) options.alignment_name = texts.alignment_name;
  if (texts.given.profile_name) options.profile_name = texts.profile_name;
  if (texts.given.profile && options.profile == "-" &&
      (book_on_input || options.alignment == "-")) {
    return cannot_run(
        "--profile: standard input carries the field book or the alignment; give the profile a "
        "file name");
  }
  if (texts.given.alignment_layer && options.alignment == "-") {
    return cannot_run(
        "--alignment-layer: a GIS file is not read from standard input; give its name");
  }
  if (texts.given.crossfall) {
    if (auto status = take(read_crossfall(texts.crossfall), "--crossfall", options.crossfall))
      return status;
  }
  return read_staked_texts(texts, options);
}

// Whether --crs has a GIS file to read or write.
bool crs_has_a_place(const RunPlan& plan) {
  return plan.book == BookKind::gis || plan.lines == LineKind::gis_alignment;
}

// Where the results go, and what only a GIS file takes; the plan of the run with them.
std::optional<int> read_output_texts(const OptionTexts& texts, const Options& options,
                                     RunPlan& plan) {
  if (texts.given.layer && options.input == "-") {
    return cannot_run("--layer: standard input carries CSV; give the GIS file as FILE");
  }
  const std::string output = "--output: '" + escaped(options.output) + "'";
  if (auto status = take(plan_run(options), output, plan)) return status;
  if (plan.output == OutputKind::standard_output) {
    if (texts.given.format) return cannot_run("--format: give the file to write with --output");
    if (texts.given.perpendiculars) {
      return cannot_run("--perpendiculars: give the file to write with --output");
    }
    if (texts.given.crs && !crs_has_a_place(plan)) {
      return cannot_run("--crs: give the file to write with --output, or a GIS file to read");
    }
  } else if (plan.output == OutputKind::csv_file) {
    if (texts.given.perpendiculars) {
      return cannot_run("--perpendiculars: CSV has no place for it; write a GIS file");
    }
    if (texts.given.crs && !crs_has_a_place(plan)) {
      return cannot_run("--crs: CSV has no place for it; write a GIS file");
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> read_option_texts(const OptionTexts& texts, Options& options, RunPlan& plan) {
  if (options.sketch == "-") {
    return cannot_run("--sketch: standard output carries the results; give the sketch a file name");
  }
  if (options.profile_sketch == "-") {
    return cannot_run(
        "--profile-sketch: standard output carries the results; give the section a file name");
  }
  if (const auto status = read_setting_out_texts(texts, options)) return status;
  if (const auto status = read_alignment_texts(texts, options)) return status;
  if (const auto status = read_output_texts(texts, options, plan)) return status;
  return read_computation_texts(texts, options);
}

}  // namespace offset_survey::batch
