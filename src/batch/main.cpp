// offset-survey-batch: the points of a CSV field book, forward (chainage, offset, side to
// x, y) or inverse (x, y to chainage, offset, side), with the dialogue's exact arithmetic.
// Exit status 0: every row computed; 1: some row reported; 2: the run could not be made.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

// --help as plain words: each option with the name of its value, without CLI11's notes on
// types, ranges and exclusions, which the descriptions say in words.
class PlainHelp : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string& value = option->get_option_text();
    return value.empty() ? std::string() : " " + value;
  }
};

// The number of single-byte edits that turn `a` into `b`.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      diagonal = row[j];
      row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
    }
  }
  return row[b.size()];
}

// The first word of the command line that looks like an option but names none, and the
// closest option's name when one is near enough to be what was meant.
std::optional<std::string> unknown_option_message(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word.size() < 2 || word[0] != '-') continue;
    const std::string name(word.substr(0, word.find('=')));
    if (app.get_option_no_throw(name) != nullptr) continue;
    std::string text = "unknown option '" + escaped(name) + "'";
    std::string closest;
    std::size_t best = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const CLI::Option* option : app.get_options()) {
      for (const std::string& long_name : option->get_lnames()) {
        const std::size_t distance = edit_distance(name, "--" + long_name);
        if (distance < best) {
          best = distance;
          closest = "--" + long_name;
        }
      }
    }
    if (!closest.empty()) text += "; did you mean '" + closest + "'?";
    return text;
  }
  return std::nullopt;
}

// "--sketch=" with nothing after it, as a script with an unset variable writes it: CLI11
// would take the next word, the book's name, as the sketch's and write over the book.
bool empty_sketch_value(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") return false;
    if (word == "--sketch=") return true;
  }
  return false;
}

// The command line into `options`; an exit status when the run ends here (help, version, an
// option that cannot be used).
std::optional<int> parse_command_line(int argc, char** argv, Options& options) {
  CLI::App app{
      "Computes the points of a field book measured by the offset method from base\n"
      "lines: forward, from chainage, offset and side to x (northing) and y (easting),\n"
      "or with --inverse from x and y to chainage, offset and side. Reads CSV with a\n"
      "header row from FILE, or standard input when FILE is - or missing, and writes\n"
      "CSV to standard output.",
      kProgram};
  app.set_version_flag("--version",
                       std::string(kProgram) + " (offset-survey) " OFFSET_SURVEY_VERSION);
  app.formatter(std::make_shared<PlainHelp>());
  app.get_formatter()->column_width(32);
  std::optional<std::string> unknown;
  app.failure_message([&](const CLI::App*, const CLI::Error& error) {
    return std::string(kProgram) + ": " + unknown.value_or(error.what()) + "\nTry '" + kProgram +
           " --help' for more information.\n";
  });

  std::string base;
  std::string delimiter = ",";
  std::string columns;
  std::string tolerance = "1:1000";
  auto* file = app.add_option("FILE", options.input, "The field book; - for standard input");
  app.add_flag("--inverse", options.inverse,
               "From x and y to chainage, offset and side\n(columns x, y)");
  app.add_option("--base", base,
                 "The base line of every row that has none of its\n"
                 "own (columns xa, ya, xb, yb, length); LENGTH\n"
                 "defaults to the length from the coordinates")
      ->option_text("XA,YA,XB,YB[,LENGTH]");
  app.add_option("--delimiter", delimiter, "The field delimiter of input and output:\n, ; or tab")
      ->option_text("D");
  app.add_option("--columns", columns, "The output's columns, in this order\n(default: all)")
      ->option_text("NAME,...");
  auto* decimals = app.add_option("--decimals", options.decimals,
                                  "Decimals of the computed values, 0 to 15\n"
                                  "(default 2); not with --shortest")
                       ->option_text("N")
                       ->check(CLI::Range(0, 15));
  app.add_flag("--shortest", options.shortest,
               "The shortest text that reads back to the same\nvalue, instead of decimals")
      ->excludes(decimals);
  app.add_option("--tolerance", tolerance,
                 "Warn where the measured length and the length\n"
                 "from the coordinates differ by more than A in B\n"
                 "(default 1:1000)")
      ->option_text("A:B");
  app.add_flag("--keep-going", options.keep_going,
               "Report each bad row, skip it and go on (the\nexit status is still 1)");
  auto* sketch = app.add_option("--sketch", options.sketch,
                                "Also draw the book's base lines and computed\n"
                                "points as an SVG plan in FILE")
                     ->option_text("FILE");

  if (empty_sketch_value(argc, argv)) return say("--sketch: no file name");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
      unknown = unknown_option_message(app, argc, argv);
    }
    const int status = app.exit(error);
    return status == 0 ? kComplete : kCannotRun;
  }
  options.input_given = file->count() > 0;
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

// A person who typed the command without a file sees why nothing happens.
void say_where_the_book_comes_from(const Options& options) {
  if (options.input_given || ::isatty(STDIN_FILENO) != 1) return;
  say(std::string("reading the field book from standard input; end it with Ctrl-D. '") + kProgram +
      " --help' shows how to give a file and the options.");
}

// What a run writes stops quietly when its reader has gone (`... | head`): nobody is left
// to read a message about it.
int output_failed(const ResultOutput& out) {
  if (out.error() == EPIPE) return kCannotRun;
  return say(std::string("standard output: ") + std::strerror(out.error()));
}

int run(const Options& options) {
  ResultOutput out(STDOUT_FILENO);
  BookInput input(options.input);
  const std::string file_name = escaped(options.input);
  const std::string shown_name = options.input == "-" ? "<stdin>" : file_name;
  if (input.error() != 0) {
    return say("cannot open '" + file_name + "': " + std::strerror(input.error()));
  }
  // The sketch's file is created before the book is read, so that a sketch that cannot be
  // written stops the run before its work, not after it.
  std::optional<FileReplacement> sketch_file;
  const std::string sketch_name = escaped(options.sketch);
  const auto cannot_write_sketch = [&] {
    return say("cannot write '" + sketch_name + "': " + std::strerror(sketch_file->error()));
  };
  if (!options.sketch.empty()) {
    if (const char* refused = replacement_refused(options.sketch, input.fd())) {
      return say("--sketch: will not write over '" + sketch_name + "': " + refused);
    }
    sketch_file.emplace(options.sketch);
    if (sketch_file->error() != 0) return cannot_write_sketch();
  }
  say_where_the_book_comes_from(options);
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

  if (!out.flush()) return output_failed(out);
  if (input.error() != 0) {
    return say("cannot read '" + file_name + "': " + std::strerror(input.error()));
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
  // A reader that went away is a failed write, status 2, not a death by SIGPIPE.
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
