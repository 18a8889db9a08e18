// The readers of a book's fields: a number and a side. Each gives the value, or the reason
// the field cannot be one.
#ifndef OFFSET_SURVEY_BATCH_FIELD_READERS_H
#define OFFSET_SURVEY_BATCH_FIELD_READERS_H

#include <optional>
#include <string_view>

#include "batch/reasons.h"
#include "geometry/offset_point.h"

namespace offset_survey::batch {

// A field or option text read as a real number by the dialogue's rules: the same grammar and
// conversion, so the same text gives the same double; blanks (space, tab) around it are
// allowed, and at most 64 bytes between them. Unlike the dialogue, a significand needs a
// digit: "-", "." and ".e5" are not a number, never 0. Nothing and `value` set, or the
// reason: empty, number_too_long, not_a_number, beyond_double_range.
std::optional<Reason> read_number(std::string_view text, double& value);

// What is wrong with a measured length other than being 0: length_negative,
// length_infinite, or nothing. (Zero has a reason of its own: the base line has no length.)
std::optional<Reason> length_problem(double length);

// "left", "right", "l" or "r" in any case, with blanks around; nothing else.
std::optional<Side> read_side(std::string_view text);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_FIELD_READERS_H
