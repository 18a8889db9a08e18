// offset-survey-batch: the points of a CSV field book, forward (chainage, offset, side to
// x, y) or inverse (x, y to chainage, offset, side), with the dialogue's exact arithmetic.
// Exit status 0: every row computed; 1: some row reported; 2: the run could not be made.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "batch/book.h"
#include "batch/byte_streams.h"
#include "batch/csv_rows.h"
#include "batch/options.h"
#include "batch/sketch.h"
#include "geometry/fp_env.h"

namespace {

using namespace offset_survey;
using namespace offset_survey::batch;

constexpr int kComplete = 0;
constexpr int kRowsFailed = 1;
constexpr int kCannotRun = 2;

constexpr const char* kProgram = "offset-survey-batch";

int say(std::string_view text) {
  std::cerr << kProgram << ": " << text << '\n' << std::flush;
  return kCannotRun;
}

// The command line into `options`; an exit status when the run ends here (help, version, an
// option that cannot be used).
std::optional<int> parse_command_line(int argc, char** argv, Options& options) {
  CLI::App app{
      "Computes the points of a field book measured by the offset method from base lines:\n"
      "forward, from chainage, offset and side to x (northing) and y (easting), or with\n"
      "--inverse from x and y to chainage, offset and side. Reads CSV with a header row from\n"
      "FILE, or standard input when FILE is - or missing, and writes CSV to standard output.",
      kProgram};
  app.set_version_flag("--version",
                       std::string(kProgram) + " (offset-survey) " OFFSET_SURVEY_VERSION);
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return std::string(kProgram) + ": " + error.what() + "\nTry '" + kProgram +
           " --help' for more information.\n";
  });

  std::string base;
  std::string delimiter = ",";
  std::string columns;
  std::string tolerance = "1:1000";
  app.add_option("FILE", options.input, "The field book; - for standard input")->type_name("");
  app.add_flag("--inverse", options.inverse,
               "From x and y to chainage, offset and side (columns x, y)");
  app.add_option("--base", base,
                 "The base line of every row that has none of its own (columns xa, ya, xb, yb,\n"
                 "length); LENGTH defaults to the length from the coordinates")
      ->type_name("XA,YA,XB,YB[,LENGTH]");
  app.add_option("--delimiter", delimiter, "The field delimiter of input and output: , ; or tab")
      ->type_name(",|;|tab");
  app.add_option("--columns", columns, "The output's columns, in this order (default: all)")
      ->type_name("NAME,...");
  auto* decimals = app.add_option("--decimals", options.decimals,
                                  "Decimals of the computed values, 0 to 15 (default 2)")
                       ->type_name("N")
                       ->check(CLI::Range(0, 15));
  app.add_flag("--shortest", options.shortest,
               "The shortest text that reads back to the same value, instead of decimals")
      ->excludes(decimals);
  app.add_option("--tolerance", tolerance,
                 "Warn where the measured length and the coordinates' length differ by more\n"
                 "than this (default 1:1000)")
      ->type_name("A:B");
  app.add_flag("--keep-going", options.keep_going,
               "Report each bad row, skip it and go on (the exit status is still 1)");
  auto* sketch =
      app.add_option("--sketch", options.sketch,
                     "Also draw the book's base lines and computed points as an SVG plan in FILE")
          ->type_name("FILE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? kComplete : kCannotRun;
  }
  if (sketch->count() > 0 && options.sketch.empty()) return say("--sketch: no file name");
  if (options.sketch == "-") {
    return say("--sketch: standard output carries the results; give the sketch a file name");
  }

  if (!base.empty()) {
    auto read = read_base(base);
    if (auto* problem = std::get_if<std::string>(&read)) return say("--base: " + *problem);
    options.base = std::get<BaseOption>(read);
  }
  auto read_delim = read_delimiter(delimiter);
  if (auto* problem = std::get_if<std::string>(&read_delim)) return say("--delimiter: " + *problem);
  options.delimiter = std::get<char>(read_delim);
  if (!columns.empty()) {
    auto read = read_column_list(columns);
    if (auto* problem = std::get_if<std::string>(&read)) return say("--columns: " + *problem);
    options.columns = std::get<std::vector<std::string>>(read);
  }
  auto read_tol = read_tolerance(tolerance);
  if (auto* problem = std::get_if<std::string>(&read_tol)) return say("--tolerance: " + *problem);
  options.tolerance = std::get<Tolerance>(read_tol);
  return std::nullopt;
}

// The sketch's title: the book's file name without its folders.
std::string sketch_title(const std::string& input) {
  if (input == "-") return "standard input";
  const auto slash = input.find_last_of('/');
  return slash == std::string::npos ? input : input.substr(slash + 1);
}

int run(const Options& options) {
  ResultOutput out(STDOUT_FILENO);
  BookInput input(options.input);
  const std::string shown_name = options.input == "-" ? "<stdin>" : options.input;
  if (input.error() != 0) {
    return say("cannot open '" + options.input + "': " + std::strerror(input.error()));
  }
  // The sketch's file is created before the book is read, so that a sketch that cannot be
  // written stops the run before its work, not after it.
  std::optional<FileReplacement> sketch_file;
  const auto cannot_write_sketch = [&] {
    return say("cannot write '" + options.sketch + "': " + std::strerror(sketch_file->error()));
  };
  if (!options.sketch.empty()) {
    sketch_file.emplace(options.sketch);
    if (sketch_file->error() != 0) return cannot_write_sketch();
  }
  Messages messages(shown_name, out);
  std::optional<Sketch> sketch;
  if (sketch_file) sketch.emplace(sketch_title(options.input), messages);
  CsvReader reader(options.delimiter);
  BookPass pass(options, out, messages, sketch ? &*sketch : nullptr);

  bool going = true;
  while (going) {
    // About to wait for more of the book: what is computed so far goes out first, so that a
    // book that grows (tail -f) shows each result as soon as its row is complete.
    if (!out.flush()) break;
    const std::string_view piece = input.read();
    if (piece.empty()) break;
    going = reader.feed(piece, pass);
  }
  if (going && input.error() == 0 && out.error() == 0) reader.finish(pass);

  if (!out.flush()) return say(std::string("standard output: ") + std::strerror(out.error()));
  if (input.error() != 0) {
    return say("cannot read '" + options.input + "': " + std::strerror(input.error()));
  }
  // A run that cannot be made draws nothing and leaves an earlier sketch as it was; one
  // whose rows failed draws the rows that were computed, which is where to look for why.
  const PassEnd end = pass.end();
  if (end == PassEnd::fatal) return kCannotRun;
  if (sketch) {
    sketch->write(sketch_file->out());
    if (!sketch_file->commit()) return cannot_write_sketch();
  }
  return end == PassEnd::complete ? kComplete : kRowsFailed;
}

}  // namespace

int main(int argc, char** argv) {
  fp::set_run_environment();
  // A reader that went away is a failed write, reported with status 2, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    Options options;
    if (const auto status = parse_command_line(argc, argv, options)) return *status;
    return run(options);
  } catch (const std::bad_alloc&) {
    return say("out of memory");
  } catch (const std::exception& error) {
    return say(error.what());
  }
}
