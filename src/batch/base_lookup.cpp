#include "batch/base_lookup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numbers/result_format.h"

namespace offset_survey::batch {

namespace {

// Base lines already checked against the tolerance; beyond this many the memory is cleared,
// so a book of very many base lines may warn about one again, but memory stays bounded.
constexpr std::size_t kRememberedBaseLines = 4096;

// N of a misfit of 1:N, the coordinate length over the difference: whole above 10 (1:500),
// else two significant digits, so that a gross misfit reads as gross (1:0.11, not 1:0).
std::string misfit_ratio(double from_coordinates, Ext difference) {
  const double ratio = static_cast<double>(static_cast<Ext>(from_coordinates) / difference);
  int decimals = 0;
  if (ratio < 10) {
    const double magnitude = ratio > 0 ? std::floor(std::log10(ratio)) : -15;
    decimals = static_cast<int>(std::clamp(1 - magnitude, 1.0, 15.0));
  }
  return std::string(format_fixed(ratio, decimals).view());
}

std::string shortest(double value) { return std::string(format_shortest(value).view()); }

std::string fixed(double value, int decimals) {
  return std::string(format_fixed(value, decimals).view());
}

}  // namespace

const PreparedBaseLine& BaseLineLookup::use(BaseLine& base, bool measured, std::int64_t line) {
  const BaseLineKey key(base, measured ? base.measuredLengthAB : 0);
  const bool changed = !have_last_ || !(key == last_);
  if (changed) {
    have_last_ = true;
    last_ = key;
    last_coordinate_length_ = coordinate_length(base);
    // The scale factor acts through the measured length, the one place where the arithmetic
    // already turns the book's ground distances into distances on the coordinates' grid: a
    // ground length of AB of L / K scales the chainage and the offset by K forward and by
    // 1 / K inverse, by the same operations that keep the two directions each other's
    // inverse, and K = 1 gives L itself, so the very digits of a run without the option.
    last_ground_length_ = last_coordinate_length_ / scale_factor_;
    if (measured) check_length(base, key, line);
  }
  if (!measured) base.measuredLengthAB = last_ground_length_;
  if (changed) prepared_ = prepare_base_line(base);
  return prepared_;
}

void BaseLineLookup::check_length(const BaseLine& base, const BaseLineKey& key, std::int64_t line) {
  if (!checked_.insert(key).second) return;
  if (checked_.size() > kRememberedBaseLines) checked_.clear();
  const double from_coordinates = last_coordinate_length_;
  if (!std::isfinite(from_coordinates)) return;  // the row fails with an overflow
  const Ext difference = std::fabs(static_cast<Ext>(base.measuredLengthAB) - from_coordinates);
  if (difference * tolerance_.per > static_cast<Ext>(tolerance_.difference) * from_coordinates) {
    warn(base, difference, line);
  }
}

void BaseLineLookup::warn(const BaseLine& base, Ext difference, std::int64_t line) {
  const double from_coordinates = last_coordinate_length_;
  messages_.at_line(line, "warning: base line A=(" + shortest(base.xA) + ", " + shortest(base.yA) +
                              ") B=(" + shortest(base.xB) + ", " + shortest(base.yB) +
                              "): measured " + shortest(base.measuredLengthAB) +
                              ", from the coordinates " + fixed(from_coordinates, 3) + ": " +
                              fixed(static_cast<double>(difference), 3) +
                              " apart (1:" + misfit_ratio(from_coordinates, difference) +
                              ", tolerance " + tolerance_.text + ")");
}

}  // namespace offset_survey::batch
