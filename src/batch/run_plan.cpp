/*
 * Settles from the options alone where a run reads its book and base lines and where its results
 * go, passing back the text of a refused output format instead of a plan.
 */
#include "batch/run_plan.h"

#include <variant>

namespace offset_survey::batch {

namespace {

BookKind book_kind(const Options& options) {
  // A layer name makes the book GIS even when the input is "-"; without one, "-" is CSV and its
  // name is not examined.
  const bool gis = !options.layer.empty() || (options.input != "-" && is_gis_file(options.input));
  return gis ? BookKind::gis : BookKind::csv;
}

LineKind line_kind(const Options& options) {
  if (options.alignment.empty()) return LineKind::base_lines;
  const bool gis = !options.alignment_layer.empty() ||
                   (options.alignment != "-" && is_gis_file(options.alignment));
  return gis ? LineKind::gis_alignment : LineKind::alignment_file;
}

}  // namespace

Parsed<RunPlan> plan_run(const Options& options) {
  RunPlan plan;
  plan.book = book_kind(options);
  plan.lines = line_kind(options);
  // Standard output keeps the default plan, so --format is not looked at here.
  if (options.output.empty() || options.output == "-") return plan;
  auto format = read_output_format(options.output, options.format);
  if (auto* problem = std::get_if<std::string>(&format)) return std::move(*problem);
  plan.driver = std::move(std::get<OutputFormat>(format).driver);
  // An empty driver is how the format says CSV.
  plan.output = plan.driver.empty() ? OutputKind::csv_file : OutputKind::gis_file;
  return plan;
}

}  // namespace offset_survey::batch
