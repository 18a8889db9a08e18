// What a run reads and writes, derived once from its options: where the book comes from,
// what its rows are computed along, and where the results go, with the GDAL driver that
// writes them.
//   --base=... book.csv                         -> {csv, base_lines, standard_output}
//   --alignment road.xml --output pegs.gpkg     -> {csv, alignment_file, gis_file, "GPKG"}
//   --alignment plan.gpkg points.shp -o out.csv -> {gis, gis_alignment, csv_file}
#ifndef OFFSET_SURVEY_BATCH_RUN_PLAN_H
#define OFFSET_SURVEY_BATCH_RUN_PLAN_H

#include <string>

#include "batch/options.h"

namespace offset_survey::batch {

// CSV from a file or standard input, or a GIS file's layer (by FILE's extension, or --layer).
enum class BookKind { csv, gis };

// The rows' own base lines or --base's; an alignment file the program reads itself
// (LandXML, DXF, a CSV polyline, told by its content); or a GIS file's layer of lines,
// read through the GDAL module (by the file's extension, or --alignment-layer).
enum class LineKind { base_lines, alignment_file, gis_alignment };

enum class OutputKind { standard_output, csv_file, gis_file };

struct RunPlan {
  BookKind book = BookKind::csv;
  LineKind lines = LineKind::base_lines;
  OutputKind output = OutputKind::standard_output;
  std::string driver;  // of a gis_file: from --format, or the file's extension
};

// The plan of `options`, or what is wrong with --output: a format its extension does not
// tell.
Parsed<RunPlan> plan_run(const Options& options);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_RUN_PLAN_H
