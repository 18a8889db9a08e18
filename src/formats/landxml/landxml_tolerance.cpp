#include "formats/landxml/landxml_tolerance.h"

#include <cmath>
#include <utility>

#include "numbers/result_format.h"

namespace offset_survey::formats::landxml {

namespace {

struct Decimals {
  int micrometre;     // the decimals that show a micrometre in the unit
  int tenth_of_a_mm;  // the decimals that show 0.1 mm
};

// Written out, not computed from metres_per: a logarithm's rounding could add a decimal.
Decimals decimals_of(LinearUnit unit) {
  switch (unit) {
    case LinearUnit::millimeter: return {3, 1};
    case LinearUnit::centimeter: return {4, 2};
    case LinearUnit::meter: return {6, 4};
    case LinearUnit::kilometer: return {9, 7};
    case LinearUnit::foot:
    case LinearUnit::us_survey_foot: return {6, 4};  // 1 um = 3.3e-6 ft
    case LinearUnit::inch: return {5, 3};            // 1 um = 3.9e-5 in
    case LinearUnit::mile: return {10, 8};           // 1 um = 6.2e-10 mi
  }
  return {6, 4};
}

}  // namespace

Tolerance::Tolerance(LinearUnit unit)
    : limit_(0.001L / static_cast<Ext>(metres_per(unit))),
      computed_decimals_(decimals_of(unit).micrometre),
      apart_decimals_(decimals_of(unit).tenth_of_a_mm) {}

bool Tolerance::exceeded_by(Ext difference) const { return !(std::fabs(difference) <= limit_); }

std::string Tolerance::computed(Ext value) const {
  return std::string(format_fixed(static_cast<double>(value), computed_decimals_).view());
}

std::string Tolerance::apart(Ext distance) const {
  return std::string(format_fixed(static_cast<double>(distance), apart_decimals_).view());
}

std::string Tolerance::disagreement(std::string_view subject, std::string_view what, double given,
                                    Ext value) const {
  return std::string(subject) + ": " + std::string(what) + " " + file_value(given) +
         " in the file, " + computed(value) + " from its geometry";
}

std::string file_value(double value) { return std::string(format_shortest(value).view()); }

AlignmentFileError error_at(std::int64_t line, std::string message) {
  return AlignmentFileError{line, std::move(message)};
}

}  // namespace offset_survey::formats::landxml
