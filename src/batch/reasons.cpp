/*
 * Gives each reason its words, and maps arithmetic traps and CSV quoting problems onto the same
 * list of reasons, so that their faults are worded in the same place as those of a field. The
 * words are fragments without a capital or a full stop, because callers set them into longer
 * messages: RowFields puts the column before them and the field's text after.
 */
#include "batch/reasons.h"

namespace offset_survey::batch {

std::string_view message(Reason reason) {
  // No default case, so that a compiler that checks switches over enums can point out a reason
  // added without words. The views are of string literals, so a caller may keep one for as long as
  // it likes.
  switch (reason) {
    case Reason::empty: return "empty";
    case Reason::number_too_long: return "longer than 64 bytes";
    case Reason::not_a_number: return "not a number";
    case Reason::beyond_double_range: return "beyond the double range";
    case Reason::not_a_side: return "not left, right, l or r";
    case Reason::offset_negative_with_side: return "negative where the side column gives the side";
    case Reason::not_a_plus_station: return "not a chainage of the form 1+234.567";
    case Reason::not_a_plus100_station: return "not a chainage of the form 12+34.56";
    case Reason::field_too_long: return "longer than the limit of a field or a row";
    case Reason::length_zero: return "zero-length base line";
    case Reason::length_negative: return "negative";
    case Reason::length_infinite: return "infinite";
    case Reason::length_with_scale_factor:
      return "a measured length with --scale-factor would scale the distances twice";
    case Reason::same_points: return "zero-length base line: A and B are the same point";
    case Reason::no_base_line: return "no base line: the fields are empty and no --base was given";
    case Reason::invalid_operation: return "invalid floating-point operation";
    case Reason::division_by_zero: return "floating-point division by zero";
    case Reason::overflow: return "floating-point overflow";
    case Reason::malformed_quoting: return "malformed quoting";
    case Reason::ends_in_quoted_field: return "the input ends inside a quoted field";
    case Reason::header_too_long: return "the header is longer than the limit of a row or a field";
    case Reason::empty_book: return "no header: the book is empty";
  }
  return "unknown reason";
}

Reason reason_of(fp::Trap trap) {
  switch (trap) {
    case fp::Trap::invalid_operation: return Reason::invalid_operation;
    case fp::Trap::division_by_zero: return Reason::division_by_zero;
    case fp::Trap::overflow: return Reason::overflow;
  }
  // Reached only by a value outside the three cases; a function that returns a Reason must still
  // return one.
  return Reason::invalid_operation;
}

Reason reason_of(formats::CsvProblem problem) {
  switch (problem) {
    case formats::CsvProblem::malformed_quoting: return Reason::malformed_quoting;
    case formats::CsvProblem::ends_in_quoted_field: return Reason::ends_in_quoted_field;
  }
  // As above, a fallback for a value that is neither case.
  return Reason::malformed_quoting;
}

}  // namespace offset_survey::batch
