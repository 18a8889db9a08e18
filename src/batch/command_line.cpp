/*
 * Turns the command line into the run's Options and RunPlan with CLI11. The add_ functions bind
 * each option to a field, either in Options or, where read_option_texts takes it further after the
 * parse, in OptionTexts. Before the parse, the raw words are scanned for options with an empty
 * value. After a parse that succeeds, given_options records which options were present. One that
 * throws, as --help and --version also do, ends in end_of_parse, which writes the text and picks
 * the exit status. The scans of the raw words look names up in the app, so they need the options
 * registered first.
 */
#include "batch/command_line.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/messages.h"
#include "batch/option_texts.h"
#include "io/descriptors.h"

namespace offset_survey::batch {

namespace {

// --help as plain words: each option with the name of its value, without CLI11's notes on
// types, ranges and exclusions, which the descriptions say in words.
class PlainHelp : public CLI::Formatter {
 public:
  // The value's name is the one set with option_text, so "--every" is listed with " D" after it. A
  // flag has none and gets nothing here, which leaves its name alone in the column.
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string& value = option->get_option_text();
    return value.empty() ? std::string() : " " + value;
  }
};

// The number of single-byte edits that turn `a` into `b`.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // One row of the edit distance table is enough: after round i, row[j] is the distance from the
  // first i bytes of `a` to the first j bytes of `b`. For "ab" and "b" the row goes from 0 1 to 1
  // 1 and then 2 1, so the result is 1, the removal of the "a".
  std::vector<std::size_t> row(b.size() + 1);
  // From an empty `a`, the first j bytes of `b` take j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The diagonal is the previous round's row[j - 1], which the row no longer holds once that
    // place is written. It must be read before row[0] is set to i, the i removals that lead to an
    // empty `b`.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      // The old row[j] is saved for the next column before the line below overwrites it. In that
      // line, row[j] + 1 removes a byte of `a` and row[j - 1] + 1 inserts one of `b`.
      diagonal = row[j];
      row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
    }
  }
  return row[b.size()];
}

// The long option name nearest to `name`, when one is near enough to be what was meant.
std::string closest_option(const CLI::App& app, const std::string& name) {
  std::string closest;
  // As the comparison below is strict, a name may differ by at most max(2, size / 3) edits, with
  // its dashes counted in the size. "--crz" has 5 bytes, so best starts at 3 and up to 2 edits
  // pass; "--decimal" has 9, so best starts at 4 and up to 3 pass.
  std::size_t best = std::max<std::size_t>(2, name.size() / 3) + 1;
  for (const CLI::Option* option : app.get_options()) {
    // CLI11 keeps long names without their dashes, so these are put back to compare like with
    // like.
    for (const std::string& long_name : option->get_lnames()) {
      const std::size_t distance = edit_distance(name, "--" + long_name);
      // On a tie the option met first stays, since a later one has to be strictly nearer.
      if (distance < best) {
        best = distance;
        closest = "--" + long_name;
      }
    }
  }
  // Still empty when no option came under the limit, which the caller takes as having nothing to
  // suggest.
  return closest;
}

// The first word of the command line that looks like an option but names none, and the
// closest option's name when one is near enough to be what was meant.
std::optional<std::string> unknown_option_message(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // After "--" the words are positional, whatever they begin with.
    if (word == "--") break;
    // A lone "-" is standard input and no option, so a word needs at least two bytes to count.
    if (word.size() < 2 || word[0] != '-') continue;
    // Only the part before "=" is looked up: "--decimal=3" gives "--decimal", which is one edit
    // from "--decimals". Without "=", find returns npos and the whole word is taken.
    const std::string name(word.substr(0, word.find('=')));
    if (app.get_option_no_throw(name) != nullptr) continue;
    std::string text = "unknown option '" + escaped(name) + "'";
    const std::string closest = closest_option(app, name);
    if (!closest.empty()) text += "; did you mean '" + closest + "'?";
    return text;
  }
  // The parse can also be left with a surplus positional word. No option is to blame then, and the
  // failure message falls back on CLI11's own text.
  return std::nullopt;
}

// The first option that takes a value given an empty one, as a script with an unset
// variable writes it: "--decimals=", or "--crs" then "". CLI11 would take the word after
// "--decimals=" as its value (the book's name, say), and an empty --output as standard
// output, an empty --crs or --layer as none.
std::optional<std::string> option_without_value(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") return std::nullopt;
    // Short options and positional words are passed over, as is anything too short to hold a long
    // name.
    if (word.size() < 3 || word.substr(0, 2) != "--") continue;
    const std::size_t equals = word.find('=');
    std::string name(word.substr(0, equals));
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr || option->get_expected_max() == 0) continue;  // a flag, or unknown
    // In "--decimals=" the "=" is at 10 and the size is 11, so nothing follows it and the name is
    // returned. "--decimals=3" has size 12 and passes.
    if (equals != std::string_view::npos) {
      if (equals + 1 == word.size()) return name;
    } else if (i + 1 < argc) {
      // The increment also steps over the value, so that it is not examined as an option in the
      // next round. An option that is the last word has no value to look at here and is left to
      // the parse, which reports it.
      if (*argv[++i] == '\0') return name;
    }
  }
  return std::nullopt;
}

void describe_program(CLI::App& app) {
  app.description(
      "Computes the points of a field book measured by the offset method from base\n"
      "lines: forward, from chainage, offset and side to x (northing) and y (easting),\n"
      "or with --inverse from x and y to chainage, offset and side. Reads CSV with a\n"
      "header row from FILE, or standard input when FILE is - or missing, and writes\n"
      "CSV to standard output, or with --output to a CSV, GIS or CAD file.");
  // OFFSET_SURVEY_VERSION has to be a string literal, because it is joined to the literal before
  // it at compile time.
  app.set_version_flag("--version",
                       std::string(kProgram) + " (offset-survey) " OFFSET_SURVEY_VERSION);
  app.formatter(std::make_shared<PlainHelp>());
  // The width is set on the formatter the app holds at this moment, so this must follow the line
  // that installs PlainHelp.
  app.get_formatter()->column_width(32);
}

// The options by group, each group's in the order --help lists them.

// The book, and which way it is computed.
void add_book_options(CLI::App& app, Options& options) {
  // A name without dashes makes a positional argument in CLI11. As with the options below, the
  // variable is bound by reference and is written during the parse.
  app.add_option("FILE", options.input, "The field book; - for standard input");
  app.add_flag("--inverse", options.inverse,
               "From x and y to chainage, offset and side\n(columns x, y)");
}

// What the rows are computed along: base lines or an alignment.
void add_line_options(CLI::App& app, Options& options, OptionTexts& texts) {
  app.add_option("--base", texts.base,
                 "The base line of every row that has none of its\n"
                 "own (columns xa, ya, xb, yb, length); LENGTH\n"
                 "defaults to the length from the coordinates")
      ->option_text("XA,YA,XB,YB[,LENGTH]");
  // The rule against --base is only words at this place: unlike --shortest with --decimals, no
  // excludes() is set between the two.
  app.add_option("--alignment", options.alignment,
                 "Compute along the alignment in FILE instead of\n"
                 "base lines; not with --base. LandXML; DXF (an\n"
                 "LWPOLYLINE with bulges, or a layer's chain of\n"
                 "LINE and ARC, arcs kept exact, the layer its\n"
                 "name); a GIS file's lines (.gpkg, .shp, ...,\n"
                 "arcs kept exact, the field name their name); or\n"
                 "a CSV polyline with columns x, y")
      ->option_text("FILE");
  app.add_option("--alignment-name", texts.alignment_name,
                 "The alignment of FILE for the rows that name\n"
                 "none (column alignment)")
      ->option_text("NAME");
  app.add_flag("--extend-ends", options.extend_ends,
               "Compute chainages before the start or past the\n"
               "end of the alignment, and points before or\n"
               "beyond them, along the tangent line there");
  app.add_option("--alignment-layer", options.alignment_layer,
                 "The layer of lines of --alignment's GIS file;\n"
                 "needed where it has more than one")
      ->option_text("NAME");
}

// The setting-out list made from the alignment instead of a book.
void add_setting_out_options(CLI::App& app, Options& options, OptionTexts& texts) {
  // --every and --offsets go to texts, while --key-points sets its flag in options directly.
  // given_options records the presence of all three.
  app.add_option("--every", texts.every,
                 "Read no book: write the alignment's setting-out\n"
                 "list, a station every D (multiples of D), its\n"
                 "joints between elements, its start and its end")
      ->option_text("D");
  app.add_flag("--key-points", options.key_points,
               "Read no book: write the alignment's joints\n"
               "between elements, its start and its end");
  app.add_option("--offsets", texts.offsets,
                 "The offsets of the list's points, negative on\n"
                 "the left, each station in this order (default 0)")
      ->option_text("A,B,...");
}

// The design profile along the alignment, which gives the rows their heights.
void add_height_options(CLI::App& app, Options& options, OptionTexts& texts) {
  // given_options looks up every option of this group but --as-staked by its name, so a new name
  // here has to be changed there too.
  app.add_option("--profile", options.profile,
                 "The alignment's design profile from FILE instead\n"
                 "of the alignment file's own: LandXML, or a CSV\n"
                 "of vertices (chainage, height; length for a\n"
                 "parabola, radius for a circle)")
      ->option_text("FILE");
  app.add_option("--profile-name", texts.profile_name,
                 "The profile (ProfAlign) of that name, where the\n"
                 "alignment has several")
      ->option_text("NAME");
  app.add_flag("--as-staked", options.as_staked,
               "Check staked points (columns x, y, z) against\n"
               "their design (chainage, offset, side)");
  app.add_option("--stake-tolerance", texts.stake_tolerance,
                 "With --as-staked, a column within: the plan\n"
                 "distance at most H, the height's at most V")
      ->option_text("H[,V]");
  app.add_option("--crossfall", texts.crossfall,
                 "The crossfall in percent, outward, of rows\n"
                 "without one of their own (column crossfall);\n"
                 "default 0")
      ->option_text("PERCENT");
}

// How the book's fields are read and the computed ones written.
void add_computation_options(CLI::App& app, Options& options, OptionTexts& texts) {
  app.add_option("--delimiter", texts.delimiter,
                 "The field delimiter of input and output:\n, ; or tab")
      ->option_text("D");
  app.add_option("--columns", texts.columns, "The output's columns, in this order\n(default: all)")
      ->option_text("NAME,...");
  // The pointer is kept for the excludes() below, so --decimals must be registered before
  // --shortest. Range includes both ends: 0 and 15 pass, while 16 makes the parse throw and the
  // run end with kCannotRun.
  auto* decimals = app.add_option("--decimals", options.decimals,
                                  "Decimals of the computed values, 0 to 15\n"
                                  "(default 2); not with --shortest")
                       ->option_text("N")
                       ->check(CLI::Range(0, 15));
  // CLI11 applies the exclusion both ways, so the two together are an error in whichever order
  // they are written.
  app.add_flag("--shortest", options.shortest,
               "The shortest text that reads back to the same\nvalue, instead of decimals")
      ->excludes(decimals);
  app.add_option("--tolerance", texts.tolerance,
                 "Warn where the measured length and the length\n"
                 "from the coordinates differ by more than A in B\n"
                 "(default 1:1000)")
      ->option_text("A:B");
  app.add_flag("--signed-offset", options.signed_offset,
               "The offset's sign gives the side, negative left;\n"
               "no side column, forward or inverse");
  app.add_option("--scale-factor", texts.scale_factor,
                 "Grid distance over ground distance: the book's\n"
                 "chainages and offsets are ground distances\n"
                 "(default 1; not with a measured length)")
      ->option_text("K");
  app.add_option("--station-format", texts.station_format,
                 "The chainage column as plain (1234.567), plus\n"
                 "(1+234.567) or plus100 (12+34.56); default plain")
      ->option_text("F");
  app.add_flag("--keep-going", options.keep_going,
               "Report each bad row, skip it and go on (the\nexit status is still 1)");
}

// The SVG drawings, which come in addition to the results. Both file names go straight into
// options, and an empty one never gets that far, since option_without_value stops the run first.
void add_picture_options(CLI::App& app, Options& options) {
  app.add_option("--sketch", options.sketch,
                 "Also draw the book's base lines and computed\n"
                 "points as an SVG plan in FILE")
      ->option_text("FILE");
  app.add_option("--profile-sketch", options.profile_sketch,
                 "Also draw the alignment's longitudinal section:\n"
                 "its design profile and the points' heights,\n"
                 "as an SVG in FILE")
      ->option_text("FILE");
}

// The GIS and CAD files written and read.
void add_file_options(CLI::App& app, Options& options) {
  app.add_option("--output", options.output,
                 "Write the results to FILE instead of standard\n"
                 "output, in the format of its extension: .csv,\n"
                 ".gpkg, .geojson, .fgb, .shp, .kml or .dxf")
      ->option_text("FILE");
  // The name is just stored by the parse. No check() is set on it or on --crs, so a wrong one is
  // not noticed at this stage.
  app.add_option("--format", options.format,
                 "The format of --output's FILE: csv, or a GDAL\n"
                 "vector driver's short name (GPKG, GeoJSON, ...)")
      ->option_text("NAME");
  app.add_option("--crs", options.crs,
                 "The book's coordinate reference system, as PROJ\n"
                 "reads it (EPSG:25832, ...), recorded in a GIS\n"
                 "file and checked against a GIS layer read;\n"
                 "needed for GeoJSON and KML")
      ->option_text("CRS");
  app.add_option("--layer", options.layer,
                 "Read the book from this layer of FILE, a GIS\n"
                 "file (.gpkg, .shp, ...): its fields the columns,\n"
                 "with --inverse its points the x and y")
      ->option_text("NAME");
  app.add_flag("--perpendiculars", options.perpendiculars,
               "A GIS file also gets a layer of each point's\n"
               "perpendicular from its foot");
}

// Whether the option was on the command line, whatever its value: "--crossfall 0" counts as given
// though 0 is the default. The count is filled by the parse, so this is of use only after it.
// CLI11 throws OptionNotFound for a name that was never registered.
bool given(const CLI::App& app, const char* name) { return app.get_option(name)->count() > 0; }

// Records presence apart from value, so that "--scale-factor 1" can be told from no --scale-factor
// at all. Each name must match a registration above exactly: this runs outside the try around the
// parse, and a mismatch would throw on every command line that parses.
GivenOptions given_options(const CLI::App& app) {
  GivenOptions given_options;
  given_options.alignment = given(app, "--alignment");
  given_options.alignment_name = given(app, "--alignment-name");
  given_options.alignment_layer = given(app, "--alignment-layer");
  given_options.layer = given(app, "--layer");
  given_options.crs = given(app, "--crs");
  given_options.format = given(app, "--format");
  given_options.perpendiculars = given(app, "--perpendiculars");
  given_options.scale_factor = given(app, "--scale-factor");
  given_options.profile = given(app, "--profile");
  given_options.profile_name = given(app, "--profile-name");
  given_options.crossfall = given(app, "--crossfall");
  given_options.stake_tolerance = given(app, "--stake-tolerance");
  given_options.extend_ends = given(app, "--extend-ends");
  given_options.every = given(app, "--every");
  given_options.key_points = given(app, "--key-points");
  given_options.offsets = given(app, "--offsets");
  return given_options;
}

// CLI11's help, version or error, written through the program's own descriptor loops.
int end_of_parse(const CLI::App& app, const CLI::ParseError& error) {
  std::ostringstream out;
  std::ostringstream err;
  // CLI11 puts help and version text in the first stream and the failure message in the second,
  // and returns 0 for the former. Its various error codes all become kCannotRun below, so none of
  // them reaches the shell.
  const int status = app.exit(error, out, err);
  const std::string out_text = out.str();
  const std::string err_text = err.str();
  (void)io::write_all(STDOUT_FILENO, out_text);
  io::write_message(err_text);
  return status == 0 ? kComplete : kCannotRun;
}

}  // namespace

std::optional<int> read_command_line(int argc, char** argv, Options& options, RunPlan& plan) {
  // With the name set here CLI11 does not take it from argv[0], so the help shows the same program
  // name however it was started.
  CLI::App app{"", std::string(kProgram)};
  describe_program(app);
  // The app holds references into texts and options, so both must live until the parse is over.
  OptionTexts texts;
  add_book_options(app, options);
  add_line_options(app, options, texts);
  add_setting_out_options(app, options, texts);
  add_height_options(app, options, texts);
  add_computation_options(app, options, texts);
  add_picture_options(app, options);
  add_file_options(app, options);
  // Captured by reference and empty until the catch block fills it. The failure message is built
  // only when end_of_parse calls app.exit, by which time it is set.
  std::optional<std::string> unknown;
  app.failure_message([&](const CLI::App*, const CLI::Error& error) {
    return std::string(kProgram) + ": " + unknown.value_or(error.what()) + "\nTry '" +
           std::string(kProgram) + " --help' for more information.\n";
  });

  // This has to come before the parse, which would already have taken the next word as the value.
  // It also comes before --help is acted on, so "--help --crs=" reports the missing value and
  // shows no help.
  if (const auto option = option_without_value(app, argc, argv)) {
    return cannot_run(*option + " needs a value");
  }
  try {
    // --help and --version leave the parse by an exception as well, since CLI11 derives
    // CallForHelp and CallForVersion from ParseError.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Only an ExtrasError means that words were left over. Other errors, such as a value out of
    // range, keep CLI11's message.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
      unknown = unknown_option_message(app, argc, argv);
    }
    return end_of_parse(app, error);
  }
  // FILE written as "-" counts as given, although it means standard input just as a missing FILE
  // does.
  options.input_given = given(app, "FILE");
  // To be filled before read_option_texts, which gets the presence flags along with the texts.
  texts.given = given_options(app);
  return read_option_texts(texts, options, plan);
}

}  // namespace offset_survey::batch
