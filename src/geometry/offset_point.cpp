// Notation:
//   xA, yA, xB, yB     the base line's end points (doubles)
//   measuredLengthAB   the length of AB measured in the field
//   dX, dY             xB - xA and yB - yA, rounded to double
//   cX, cY             dX / measuredLengthAB and dY / measuredLengthAB, kept extended
//   along*             the factor times the chainage plus the start coordinate
//   across*            the other factor times the offset
//   xP, yP             the point, rounded to double
//
//   left:   xP = (cX*chainage + xA) + cY*offset    yP = (cY*chainage + yA) - cX*offset
//   right:  xP = (cX*chainage + xA) - cY*offset    yP = (cY*chainage + yA) + cX*offset
//
// Each formula is evaluated left to right: its own quotient, the product with the chainage,
// the sum with the start coordinate, then the other quotient, its product with the offset,
// and the final sum or difference. The quotients are recomputed where they are used, so
// the first operation of every point is cX = dX / measuredLengthAB. With a measured length
// of 0 that decides the report: division by zero, or invalid operation when dX is 0, even
// if dY is not. Only infinite answers can make the other operations trap.
#include "geometry/offset_point.h"

namespace offset_survey {

namespace {

// The operands, read through volatile storage after the flags are cleared, so that no
// operation of the fast pass can be moved in front of the clearing.
struct Operands {
  double xA, yA, xB, yB, measuredLengthAB, chainage, offset;
};

// The same operations in the same order as the checked pass, without a look at the flags
// after each one: the values are the same bits, and the flags are sticky, so one test at
// the end tells whether any operation failed. Stores to volatile doubles keep every
// operation, and the narrowing to double, in front of that test.
bool compute_unchecked(const volatile Operands& in, bool left, OffsetPoint& point) {
  const double xA = in.xA, yA = in.yA, xB = in.xB, yB = in.yB;
  const double measuredLengthAB = in.measuredLengthAB, chainage = in.chainage, offset = in.offset;
  volatile double dX = static_cast<double>(static_cast<Ext>(xB) - static_cast<Ext>(xA));
  volatile double dY = static_cast<double>(static_cast<Ext>(yB) - static_cast<Ext>(yA));
  const Ext alongX = static_cast<Ext>(dX) / measuredLengthAB * chainage + xA;
  const Ext acrossX = static_cast<Ext>(dY) / measuredLengthAB * offset;
  volatile double xP = static_cast<double>(left ? alongX + acrossX : alongX - acrossX);
  const Ext alongY = static_cast<Ext>(dY) / measuredLengthAB * chainage + yA;
  const Ext acrossY = static_cast<Ext>(dX) / measuredLengthAB * offset;
  volatile double yP = static_cast<double>(left ? alongY - acrossY : alongY + acrossY);
  point = {xP, yP};
  return !fp::any_trap_flag();
}

// (factor1 * chainage + start) +/- factor2 * offset, with factor_i = d_i / measuredLengthAB.
Ext along_and_across(fp::Checked& ops, double d1, double start, double d2, double chainage,
                     double offset, double measuredLengthAB, bool add_across) {
  const Ext factor1 = ops.div(d1, measuredLengthAB);
  const Ext scaled = ops.mul(factor1, chainage);
  const Ext along = ops.add(scaled, start);
  const Ext factor2 = ops.div(d2, measuredLengthAB);
  const Ext across = ops.mul(factor2, offset);
  return add_across ? ops.add(along, across) : ops.sub(along, across);
}

}  // namespace

OffsetResult compute_offset_point(const BaseLine& base, double chainage, double offset, Side side) {
  volatile Operands operands{};
  operands.xA = base.xA;
  operands.yA = base.yA;
  operands.xB = base.xB;
  operands.yB = base.yB;
  operands.measuredLengthAB = base.measuredLengthAB;
  operands.chainage = chainage;
  operands.offset = offset;
  fp::clear_trap_flags();
  if (OffsetPoint fast; compute_unchecked(operands, side == Side::left, fast)) {
    return OffsetResult{fast, std::nullopt};
  }

  // Something failed: go again, testing after every operation, to find which failed first.
  fp::Checked ops;
  const double dX = ops.store(ops.sub(base.xB, base.xA));
  const double dY = ops.store(ops.sub(base.yB, base.yA));
  const bool left = side == Side::left;

  OffsetPoint point;
  point.xP = ops.store(
      along_and_across(ops, dX, base.xA, dY, chainage, offset, base.measuredLengthAB, left));
  point.yP = ops.store(
      along_and_across(ops, dY, base.yA, dX, chainage, offset, base.measuredLengthAB, !left));

  if (ops.trap()) return OffsetResult{{}, ops.trap()};
  return OffsetResult{point, std::nullopt};
}

}  // namespace offset_survey
