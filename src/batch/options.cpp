#include "batch/options.h"

#include <cmath>

#include "numbers/number_text.h"

namespace offset_survey::batch {

namespace {

// The longest number the dialogue takes; longer text is an error, never cut.
constexpr std::size_t kMaxNumberBytes = 64;

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The dialogue reads a missing significand ("-", ".", "+.", ".e5") as 0; a field book
// writes "-" for "not measured", which must never become a point at chainage 0.
bool has_significand_digit(std::string_view number) {
  for (const char c : number) {
    if (c == 'e' || c == 'E') return false;
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

const char* read_number(std::string_view text, double& value) {
  const std::string_view number = trim_blanks(text);
  if (number.empty()) return "empty";
  if (number.size() > kMaxNumberBytes) return "longer than 64 bytes";
  const RealValue read = read_real_number(number);
  if (!read.valid || !has_significand_digit(number)) return "not a number";
  if (read.trap) return "beyond the double range";
  value = read.value;
  return nullptr;
}

Parsed<double> read_number(std::string_view text) {
  double value = 0;
  if (const char* problem = read_number(text, value)) return std::string(problem);
  return value;
}

Parsed<BaseOption> read_base(std::string_view text) {
  const auto parts = split(text, ',');
  if (parts.size() != 4 && parts.size() != 5) {
    return std::string("give XA,YA,XB,YB or XA,YA,XB,YB,LENGTH");
  }
  static constexpr const char* kNames[] = {"XA", "YA", "XB", "YB", "LENGTH"};
  double values[5] = {};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto value = read_number(parts[i]);
    if (const auto* problem = std::get_if<std::string>(&value)) {
      return std::string(kNames[i]) + " " + *problem + ": '" + std::string(parts[i]) + "'";
    }
    values[i] = std::get<double>(value);
  }
  BaseOption base{values[0], values[1], values[2], values[3], std::nullopt};
  if (base.xA == base.xB && base.yA == base.yB) {
    return std::string("zero-length base line: A and B are the same point");
  }
  if (parts.size() == 5) {
    if (values[4] == 0) return std::string("zero-length base line: LENGTH is 0");
    if (const char* problem = length_problem(values[4])) {
      return "LENGTH is " + std::string(problem) + ": '" + std::string(parts[4]) + "'";
    }
    base.measuredLengthAB = values[4];
  }
  return base;
}

const char* length_problem(double length) {
  if (length < 0) return "negative";
  if (std::isinf(length)) return "infinite";
  return nullptr;
}

Parsed<Tolerance> read_tolerance(std::string_view text) {
  const auto parts = split(text, ':');
  if (parts.size() != 2) return std::string("give it as A:B, for example 1:1000");
  const auto difference = read_number(parts[0]);
  const auto per = read_number(parts[1]);
  const auto* a = std::get_if<double>(&difference);
  const auto* b = std::get_if<double>(&per);
  if (a == nullptr || b == nullptr || !(*a >= 0) || !(*b > 0) || std::isinf(*a) || std::isinf(*b)) {
    return std::string("give it as A:B with A >= 0 and B > 0, for example 1:1000");
  }
  return Tolerance{*a, *b, std::string(text)};
}

Parsed<char> read_delimiter(std::string_view text) {
  if (text == "," || text == ";" || text == "\t") return text[0];
  if (equals_ignoring_case(text, "tab")) return '\t';
  return std::string("give ',', ';' or 'tab'");
}

Parsed<std::vector<std::string>> read_column_list(std::string_view text) {
  std::vector<std::string> names;
  for (const std::string_view part : split(text, ',')) {
    const std::string_view name = trim_blanks(part);
    if (name.empty()) return std::string("an empty column name");
    names.emplace_back(name);
  }
  return names;
}

std::optional<Side> read_side(std::string_view text) {
  const std::string_view word = trim_blanks(text);
  if (equals_ignoring_case(word, "left") || equals_ignoring_case(word, "l")) return Side::left;
  if (equals_ignoring_case(word, "right") || equals_ignoring_case(word, "r")) return Side::right;
  return std::nullopt;
}

}  // namespace offset_survey::batch
