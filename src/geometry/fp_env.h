// The floating-point environment of a run and the checked arithmetic that runs in it.
// Intermediates are x87 extended (64-bit significand), rounded to nearest, ties to even.
// Invalid operation, division by zero and overflow end a computation; they are found by
// testing the exception flags after every single operation, so the first one in program
// order decides. Underflow, denormal operands and inexact results never count.
#ifndef OFFSET_SURVEY_GEOMETRY_FP_ENV_H
#define OFFSET_SURVEY_GEOMETRY_FP_ENV_H

#include <optional>

#include "geometry/extended.h"

namespace offset_survey::fp {

enum class Trap {
  invalid_operation,  // 0/0, inf-inf, 0*inf, inf/inf
  division_by_zero,   // finite non-zero / 0
  overflow,           // beyond the extended range, or beyond the double range when stored
};

// A trap and the code address at which its operation was checked.
struct TrapSite {
  Trap trap;
  const void* where;
};

// Sets the run's environment: x87 precision control at 64 bits, round to nearest (x87 and
// SSE), every exception masked so that they only raise flags. Called once at start-up.
void set_run_environment();

// One sequence of operations, e.g. the computation of one point. Each operation reads its
// operands from and writes its result to volatile storage and then tests the flags, so the
// compiler can neither fold, reorder, fuse nor move an operation across a test. After the
// first trap the operations still return values, but only that first trap is kept.
//   Checked ops;  ops.div(1.0L, 0.0L);  ops.trap()->trap == Trap::division_by_zero
class Checked {
 public:
  Checked();  // clears the flags

  Ext add(Ext lhs, Ext rhs);
  Ext sub(Ext lhs, Ext rhs);
  Ext mul(Ext lhs, Ext rhs);
  Ext div(Ext lhs, Ext rhs);
  // Rounds to double; overflow when the rounded magnitude exceeds the largest finite double.
  double store(Ext value);

  const std::optional<TrapSite>& trap() const { return first_trap_; }

 private:
  void note(const void* where);

  std::optional<TrapSite> first_trap_;
};

// The same operations as `Checked`, giving the same bits, without a look at the flags after
// each: for a fast pass whose failures, if `any_trap_flag` shows one, are then located by
// going again with `Checked`. The flags are sticky, so one test at the end sees every
// failure; `store` narrows into volatile storage, so every operation that feeds a stored
// value happens before a later test.
struct Unchecked {
  Ext add(Ext lhs, Ext rhs) { return lhs + rhs; }
  Ext sub(Ext lhs, Ext rhs) { return lhs - rhs; }
  Ext mul(Ext lhs, Ext rhs) { return lhs * rhs; }
  Ext div(Ext lhs, Ext rhs) { return lhs / rhs; }
  double store(Ext value) {
    volatile double narrow = static_cast<double>(value);
    return narrow;
  }
};

// Clears the flags of the three failures; `any_trap_flag` tells whether any was raised since.
void clear_trap_flags();
bool any_trap_flag();

}  // namespace offset_survey::fp

#endif  // OFFSET_SURVEY_GEOMETRY_FP_ENV_H
