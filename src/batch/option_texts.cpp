#include "batch/option_texts.h"

#include <string>
#include <variant>
#include <vector>

#include "batch/messages.h"

namespace offset_survey::batch {

namespace {

// How the book writes its distances: the scale factor and the chainage's form.
std::optional<int> read_distance_texts(const OptionTexts& texts, Options& options) {
  if (texts.given.scale_factor) {
    auto factor = read_scale_factor(texts.scale_factor);
    if (auto* problem = std::get_if<std::string>(&factor)) {
      return cannot_run("--scale-factor: " + *problem);
    }
    // The measured length already turns ground distances into grid distances.
    if (options.base && options.base->measuredLengthAB) {
      return cannot_run(
          "--scale-factor: not with a LENGTH in --base, which scales the distances itself");
    }
    options.scale_factor = std::get<double>(factor);
  }
  auto format = read_station_format(texts.station_format);
  if (auto* problem = std::get_if<std::string>(&format)) {
    return cannot_run("--station-format: " + *problem);
  }
  options.station_format = std::get<StationFormat>(format);
  return std::nullopt;
}

// The values of the base line, the book's form and the computation.
std::optional<int> read_computation_texts(const OptionTexts& texts, Options& options) {
  if (!texts.base.empty()) {
    auto read = read_base(texts.base);
    if (auto* problem = std::get_if<std::string>(&read)) return cannot_run("--base: " + *problem);
    options.base = std::get<BaseOption>(read);
  }
  auto delimiter = read_delimiter(texts.delimiter);
  if (auto* problem = std::get_if<std::string>(&delimiter)) {
    return cannot_run("--delimiter: " + *problem);
  }
  options.delimiter = std::get<char>(delimiter);
  if (!texts.columns.empty()) {
    auto read = read_column_list(texts.columns);
    if (auto* problem = std::get_if<std::string>(&read))
      return cannot_run("--columns: " + *problem);
    options.columns = std::get<std::vector<std::string>>(read);
  }
  auto tolerance = read_tolerance(texts.tolerance);
  if (auto* problem = std::get_if<std::string>(&tolerance)) {
    return cannot_run("--tolerance: " + *problem);
  }
  options.tolerance = std::get<Tolerance>(tolerance);
  return read_distance_texts(texts, options);
}

// The alignment file instead of base lines, and which of its alignments.
std::optional<int> read_alignment_texts(const OptionTexts& texts, Options& options) {
  const bool named = texts.given.alignment_name;
  if (!texts.given.alignment) {
    if (named) return cannot_run("--alignment-name: give the alignment file with --alignment");
    if (texts.given.alignment_layer) {
      return cannot_run("--alignment-layer: give the alignment file with --alignment");
    }
    return std::nullopt;
  }
  if (!texts.base.empty()) {
    return cannot_run("--alignment: not with --base; the rows are computed along one or the other");
  }
  if (options.alignment == "-" && options.input == "-") {
    return cannot_run(
        "--alignment: standard input carries the field book; give the alignment a file name");
  }
  if (named) options.alignment_name = texts.alignment_name;
  const bool layer = texts.given.alignment_layer;
  if (layer && options.alignment == "-") {
    return cannot_run(
        "--alignment-layer: a GIS file is not read from standard input; give its name");
  }
  options.alignment_gis = layer || (options.alignment != "-" && is_gis_file(options.alignment));
  return std::nullopt;
}

// A book from a GIS file: by its extension, or asked for with --layer.
std::optional<int> read_input_texts(const OptionTexts& texts, Options& options) {
  const bool layer = texts.given.layer;
  if (layer && options.input == "-") {
    return cannot_run("--layer: standard input carries CSV; give the GIS file as FILE");
  }
  options.input_gis = layer || (options.input != "-" && is_gis_file(options.input));
  return std::nullopt;
}

// Where the results go, and what only a GIS file takes.
std::optional<int> read_output_texts(const OptionTexts& texts, Options& options) {
  if (const auto status = read_input_texts(texts, options)) return status;
  const bool to_file = !options.output.empty() && options.output != "-";
  if (!to_file) {
    if (texts.given.format) return cannot_run("--format: give the file to write with --output");
    if (texts.given.perpendiculars) {
      return cannot_run("--perpendiculars: give the file to write with --output");
    }
    if (texts.given.crs && !options.input_gis && !options.alignment_gis) {
      return cannot_run("--crs: give the file to write with --output, or a GIS file to read");
    }
    return std::nullopt;
  }
  auto format = read_output_format(options.output, texts.format);
  if (auto* problem = std::get_if<std::string>(&format)) {
    return cannot_run("--output: '" + escaped(options.output) + "': " + *problem);
  }
  options.format = std::get<OutputFormat>(format).driver;
  if (options.format.empty()) {
    if (texts.given.perpendiculars) {
      return cannot_run("--perpendiculars: CSV has no place for it; write a GIS file");
    }
    if (texts.given.crs && !options.input_gis && !options.alignment_gis) {
      return cannot_run("--crs: CSV has no place for it; write a GIS file");
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> read_option_texts(const OptionTexts& texts, Options& options) {
  if (options.sketch == "-") {
    return cannot_run("--sketch: standard output carries the results; give the sketch a file name");
  }
  if (const auto status = read_alignment_texts(texts, options)) return status;
  if (const auto status = read_output_texts(texts, options)) return status;
  return read_computation_texts(texts, options);
}

}  // namespace offset_survey::batch
