// The base line of each row made ready for its points: its length, the measured one or else
// the one from its coordinates; the check of the two against the tolerance, said once per
// base line; and the base line prepared for the arithmetic. Most books keep one base line for
// many rows in a row, so the last one's length and preparation are kept.
#ifndef OFFSET_SURVEY_BATCH_BASE_LOOKUP_H
#define OFFSET_SURVEY_BATCH_BASE_LOOKUP_H

#include <cstdint>
#include <unordered_set>

#include "batch/messages.h"
#include "batch/options.h"
#include "geometry/base_line_key.h"
#include "geometry/extended.h"
#include "geometry/offset_point.h"

namespace offset_survey::batch {

class BaseLineLookup {
 public:
  // `scale_factor`: grid distance over ground distance, for base lines without a measured
  // length; 1 where none was given. Finite and greater than 0.
  BaseLineLookup(const Tolerance& tolerance, double scale_factor, Messages& messages)
      : tolerance_(tolerance), scale_factor_(scale_factor), messages_(messages) {}

  // `base`, read from the row at `line`, ready for its points. Without a measured length
  // (`measured` false) it takes the length from its coordinates divided by the scale factor.
  // A base line whose measured length misses the coordinate length by more than the
  // tolerance is warned about, the first time it is met.
  const PreparedBaseLine& use(BaseLine& base, bool measured, std::int64_t line);

 private:
  void check_length(const BaseLine& base, const BaseLineKey& key, std::int64_t line);
  void warn(const BaseLine& base, Ext difference, std::int64_t line);

  const Tolerance& tolerance_;
  double scale_factor_;
  Messages& messages_;
  bool have_last_ = false;
  BaseLineKey last_{BaseLine{}, 0};
  double last_coordinate_length_ = 0;
  double last_ground_length_ = 0;  // the coordinate length over the scale factor
  PreparedBaseLine prepared_;
  std::unordered_set<BaseLineKey, BaseLineKeyHash> checked_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_BASE_LOOKUP_H
