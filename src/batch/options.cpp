/*
 * Turns the text of single option values into typed values, or into words saying what is wrong
 * with them. Nothing is printed here and no state is kept between calls: a reader returns a
 * Parsed, and its caller decides what to do with a message. List values go through split, numbers
 * through read_option_number, and single numbers with a range through read_fitting_number. Where a
 * message repeats the user's text, that text passes through escaped first, so control bytes cannot
 * reach the terminal.
 */
#include "batch/options.h"

#include <cmath>

#include "batch/field_readers.h"
#include "batch/messages.h"
#include "io/ascii.h"

namespace offset_survey::batch {

namespace {

// N separators give N + 1 parts, empty ones included: "a,,b" gives "a", "", "b", and an empty text
// gives one empty part. Callers rely on this to count fields and to notice gaps. The parts are
// views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    // Without a further separator `at` is npos, so this takes the whole rest; the last part is
    // therefore stored before the loop ends.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// An option's number, or the words of what is wrong with it.
Parsed<double> read_option_number(std::string_view text) {
  // Judges only whether the text reads as a number; range and finiteness are left to the callers.
  double value = 0;
  if (const auto reason = read_number(text, value)) return std::string(message(*reason));
  return value;
}

struct KnownFormat {
  std::string_view extension;
  std::string_view driver;
};
// An empty driver stands for CSV, which is written without GDAL.
constexpr KnownFormat kKnownFormats[] = {
    {".gpkg", "GPKG"}, {".geojson", "GeoJSON"}, {".fgb", "FlatGeobuf"}, {".shp", "ESRI Shapefile"},
    {".kml", "KML"},   {".dxf", "DXF"},         {".csv", ""},
};

}  // namespace

Parsed<OutputFormat> read_output_format(std::string_view file, std::string_view format) {
  // A given format wins over the extension. Any name but csv is passed on as a driver name without
  // a check here.
  if (!format.empty()) {
    if (io::equals_ignoring_case(format, "csv")) return OutputFormat{};
    return OutputFormat{std::string(format)};
  }
  // Only the part after the last slash is searched for a dot, so "out.v2/points" has no extension,
  // and "a.b.csv" has ".csv".
  const auto slash = file.find_last_of('/');
  const auto name = file.substr(slash == std::string_view::npos ? 0 : slash + 1);
  const auto dot = name.find_last_of('.');
  const auto extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  for (const KnownFormat& known : kKnownFormats) {
    if (io::equals_ignoring_case(extension, known.extension)) {
      return OutputFormat{std::string(known.driver)};
    }
  }
  return std::string(
      "cannot tell the format from the file's extension: use .csv, .gpkg, .geojson, .fgb, "
      ".shp, .kml or .dxf, or name a GDAL driver with --format");
}

bool is_gis_file(std::string_view file) {
  const auto format = read_output_format(file, "");
  const auto* known = std::get_if<OutputFormat>(&format);
  // An unknown extension leaves `known` null, and CSV has an empty driver; both give false.
  return known != nullptr && !known->driver.empty() && known->driver != "DXF";
}

Parsed<BaseOption> read_base(std::string_view text) {
  const auto parts = split(text, ',');
  if (parts.size() != 4 && parts.size() != 5) {
    return std::string("give XA,YA,XB,YB or XA,YA,XB,YB,LENGTH");
  }
  static constexpr const char* kNames[] = {"XA", "YA", "XB", "YB", "LENGTH"};
  double values[5] = {};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto value = read_option_number(parts[i]);
    if (const auto* problem = std::get_if<std::string>(&value)) {
      return std::string(kNames[i]) + " " + *problem + ": '" + escaped(parts[i]) + "'";
    }
    values[i] = std::get<double>(value);
  }
  BaseOption base{values[0], values[1], values[2], values[3], std::nullopt};
  // The comparison is exact: points that differ by the smallest amount pass.
  if (base.xA == base.xB && base.yA == base.yB) {
    return std::string("zero-length base line: A and B are the same point");
  }
  if (parts.size() == 5) {
    // Zero is caught before length_problem so that it gets the same wording as coinciding points.
    if (values[4] == 0) return std::string("zero-length base line: LENGTH is 0");
    if (const auto problem = length_problem(values[4])) {
      return "LENGTH is " + std::string(message(*problem)) + ": '" + escaped(parts[4]) + "'";
    }
    base.measuredLengthAB = values[4];
  }
  return base;
}

Parsed<Tolerance> read_tolerance(std::string_view text) {
  const auto parts = split(text, ':');
  if (parts.size() != 2) return std::string("give it as A:B, for example 1:1000");
  const auto difference = read_option_number(parts[0]);
  const auto per = read_option_number(parts[1]);
  const auto* a = std::get_if<double>(&difference);
  const auto* b = std::get_if<double>(&per);
  // Written as !(x >= 0) rather than x < 0 so that NaN, for which every comparison is false, is
  // refused too. "0:1000" is accepted, "1:0" is not.
  if (a == nullptr || b == nullptr || !(*a >= 0) || !(*b > 0) || std::isinf(*a) || std::isinf(*b)) {
    return std::string("give it as A:B with A >= 0 and B > 0, for example 1:1000");
  }
  return Tolerance{*a, *b, std::string(text)};
}

namespace {

// An option's number that `fits`, or what is wrong: the reader's fault, else `give`.
template <class Fits>
Parsed<double> read_fitting_number(std::string_view text, Fits fits, std::string_view give) {
  const auto value = read_option_number(text);
  if (const auto* problem = std::get_if<std::string>(&value)) {
    return *problem + ": '" + escaped(text) + "'";
  }
  const double number = std::get<double>(value);
  if (!fits(number)) return std::string(give) + ": '" + escaped(text) + "'";
  return number;
}

// NaN fails the comparison, so it is refused along with zero and negatives.
bool positive_and_finite(double value) { return value > 0 && !std::isinf(value); }

}  // namespace

Parsed<double> read_scale_factor(std::string_view text) {
  return read_fitting_number(text, positive_and_finite,
                             "give a number greater than 0 and finite, for example 0.9996");
}

Parsed<double> read_crossfall(std::string_view text) {
  return read_fitting_number(
      text, [](double percent) { return std::isfinite(percent); },
      "give a finite number of percent, for example -2.5");
}

Parsed<StakeTolerance> read_stake_tolerance(std::string_view text) {
  const std::size_t comma = text.find(',');
  const auto one = [&](std::string_view part, double& value) -> std::optional<std::string> {
    const auto read = read_option_number(part);
    if (const auto* problem = std::get_if<std::string>(&read)) return *problem;
    value = std::get<double>(read);
    if (!(value >= 0) || std::isinf(value)) return "give 0 or more, finite";
    return std::nullopt;
  };
  StakeTolerance tolerance;
  // With no comma, substr takes the whole text as the plan value and `height` stays empty, which
  // differs from a height tolerance of 0.
  auto problem = one(text.substr(0, comma), tolerance.plan);
  if (!problem && comma != std::string_view::npos) {
    double height = 0;
    problem = one(text.substr(comma + 1), height);
    // Set even if the second part failed; the tolerance is then dropped for the message below.
    tolerance.height = height;
  }
  if (problem)
    return *problem + ", as H or H,V (plan, height), for example 0.02,0.015: '" + escaped(text) +
           "'";
  return tolerance;
}

Parsed<double> read_interval(std::string_view text) {
  return read_fitting_number(text, positive_and_finite,
                             "give a distance greater than 0 and finite, for example 20");
}

Parsed<std::vector<double>> read_offset_list(std::string_view text) {
  std::vector<double> offsets;
  for (const std::string_view part : split(text, ',')) {
    // Tested before the number is read, and quoting the whole list, since the empty part alone
    // would show nothing.
    if (io::trim_blanks(part).empty()) return "an empty offset: '" + escaped(text) + "'";
    const auto value = read_option_number(part);
    if (const auto* problem = std::get_if<std::string>(&value)) {
      return *problem + ": '" + escaped(part) + "'";
    }
    if (!std::isfinite(std::get<double>(value))) {
      return "give finite offsets, for example -5.5,0,5.5: '" + escaped(part) + "'";
    }
    // Order and duplicates are kept as typed; one bad part refuses the whole list.
    offsets.push_back(std::get<double>(value));
  }
  return offsets;
}

Parsed<StationFormat> read_station_format(std::string_view text) {
  if (io::equals_ignoring_case(text, "plain")) return StationFormat::plain;
  if (io::equals_ignoring_case(text, "plus")) return StationFormat::plus;
  if (io::equals_ignoring_case(text, "plus100")) return StationFormat::plus100;
  return std::string("give plain, plus (1+234.567) or plus100 (12+34.56)");
}

Parsed<char> read_delimiter(std::string_view text) {
  // Whole texts are compared, so an empty or longer one never reaches text[0].
  if (text == "," || text == ";" || text == "\t") return text[0];
  if (io::equals_ignoring_case(text, "tab")) return '\t';
  return std::string("give ',', ';' or 'tab'");
}

Parsed<std::vector<std::string>> read_column_list(std::string_view text) {
  std::vector<std::string> names;
  for (const std::string_view part : split(text, ',')) {
    const std::string_view name = io::trim_blanks(part);
    if (name.empty()) return std::string("an empty column name");
    // Copied into a string of its own, since `name` only views the option's text. Whether such a
    // column exists is not checked here.
    names.emplace_back(name);
  }
  return names;
}

}  // namespace offset_survey::batch
