#include "geometry/fp_env.h"

#include <fenv.h>
#include <fpu_control.h>

namespace offset_survey::fp {

namespace {

constexpr int kTrapFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

}  // namespace

void set_run_environment() {
  // Precision control 64 bits, rounding to nearest, all six exceptions masked.
  fpu_control_t control = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM |
                          _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
  _FPU_SETCW(control);
  fesetround(FE_TONEAREST);  // SSE as well as x87
  feclearexcept(FE_ALL_EXCEPT);
}

Checked::Checked() { feclearexcept(FE_ALL_EXCEPT); }

void clear_trap_flags() {
  // feclearexcept stores and reloads the whole x87 environment, which costs more than a
  // point's arithmetic. fnclex clears the x87 exception flags in place, and the SSE flags go
  // with a store and load of MXCSR. Clearing all six is the same as clearing the three that
  // count: inexact, underflow and denormal are never looked at.
  __asm__ volatile("fnclex" ::: "memory");
  unsigned int mxcsr = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr)::"memory");
  mxcsr &= ~0x3Fu;
  __asm__ volatile("ldmxcsr %0" ::"m"(mxcsr) : "memory");
}

bool any_trap_flag() { return fetestexcept(kTrapFlags) != 0; }

// The `noinline` keeps every operation a call of its own, so the return address names the
// place in the caller that asked for it: that is the location a trap report shows.

[[gnu::noinline]] Ext Checked::add(Ext lhs, Ext rhs) {
  volatile Ext a = lhs;
  volatile Ext b = rhs;
  volatile Ext result = a + b;
  note(__builtin_return_address(0));
  return result;
}

[[gnu::noinline]] Ext Checked::sub(Ext lhs, Ext rhs) {
  volatile Ext a = lhs;
  volatile Ext b = rhs;
  volatile Ext result = a - b;
  note(__builtin_return_address(0));
  return result;
}

[[gnu::noinline]] Ext Checked::mul(Ext lhs, Ext rhs) {
  volatile Ext a = lhs;
  volatile Ext b = rhs;
  volatile Ext result = a * b;
  note(__builtin_return_address(0));
  return result;
}

[[gnu::noinline]] Ext Checked::div(Ext lhs, Ext rhs) {
  volatile Ext a = lhs;
  volatile Ext b = rhs;
  volatile Ext result = a / b;
  note(__builtin_return_address(0));
  return result;
}

[[gnu::noinline]] double Checked::store(Ext value) {
  volatile Ext wide = value;
  // An x87 store to double: rounds to nearest and raises overflow (giving infinity) when the
  // rounded magnitude is beyond the double range, as IEEE 754 narrowing does.
  volatile double narrow = static_cast<double>(wide);
  note(__builtin_return_address(0));
  return narrow;
}

void Checked::note(const void* where) {
  if (first_trap_) return;
  const int raised = fetestexcept(kTrapFlags);
  if (raised == 0) return;
  // One IEEE operation raises at most one of the three.
  const Trap trap = (raised & FE_INVALID) != 0     ? Trap::invalid_operation
                    : (raised & FE_DIVBYZERO) != 0 ? Trap::division_by_zero
                                                   : Trap::overflow;
  first_trap_ = TrapSite{trap, where};
}

}  // namespace offset_survey::fp
