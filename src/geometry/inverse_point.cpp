// Notation:
//   xA, yA, xB, yB     the base line's end points (doubles)
//   measuredLengthAB   the length of AB measured in the field
//   dXAB, dYAB         xB - xA and yB - yA, rounded to double
//   x, y               the known point (doubles)
//   dX, dY             x - xA and y - yA, kept extended
//   squaredAB          dXAB*dXAB + dYAB*dYAB, the squared coordinate length of AB
//   along              dX*dXAB + dY*dYAB: the point's projection on AB, times |AB|
//   across             dX*dYAB - dY*dXAB: its distance from AB, times |AB|, positive left
//   chainage, signed   measuredLengthAB*along/squaredAB, measuredLengthAB*across/squaredAB,
//                      rounded to double; offset = |signed|
//
// Each formula is evaluated left to right as written: the two products, their sum or
// difference, the product with the measured length, then the division by squaredAB. The
// order of the operations is dXAB, dYAB, dX, dY, squaredAB, chainage, signed. With A = B,
// squaredAB is 0 and so is along (for a finite point): the chainage's 0/0 is the first
// failure, an invalid operation. No finite base line with A != B makes squaredAB underflow
// to 0: the smallest square, of the smallest subnormal, is far inside the extended range.
//
// Why these give the forward computation's values back: it places the point at
// (chainage*(dXAB, dYAB) + offset*(dYAB, -dXAB)) / measuredLengthAB from A for the left
// side, so along = chainage*squaredAB/measuredLengthAB and across = offset*squaredAB/
// measuredLengthAB; for the right side across changes its sign.
#include "geometry/inverse_point.h"

#include <cmath>

namespace offset_survey {

namespace {

// The whole stake-out with the operations of `Ops` (fp::Checked or fp::Unchecked).
template <class Ops>
InversePoint inverse_point(Ops& ops, const BaseLine& base, double x, double y) {
  const double dXAB = ops.store(ops.sub(base.xB, base.xA));
  const double dYAB = ops.store(ops.sub(base.yB, base.yA));
  const Ext dX = ops.sub(x, base.xA);
  const Ext dY = ops.sub(y, base.yA);
  // Named steps, because the order of a call's arguments is unspecified and the first
  // failing operation decides the report.
  const Ext squaredX = ops.mul(dXAB, dXAB);
  const Ext squaredY = ops.mul(dYAB, dYAB);
  const Ext squaredAB = ops.add(squaredX, squaredY);

  const Ext alongX = ops.mul(dX, dXAB);
  const Ext alongY = ops.mul(dY, dYAB);
  const Ext along = ops.add(alongX, alongY);
  const Ext scaled_along = ops.mul(base.measuredLengthAB, along);
  const double chainage = ops.store(ops.div(scaled_along, squaredAB));

  const Ext acrossX = ops.mul(dX, dYAB);
  const Ext acrossY = ops.mul(dY, dXAB);
  const Ext across = ops.sub(acrossX, acrossY);
  const Ext scaled_across = ops.mul(base.measuredLengthAB, across);
  const double signed_offset = ops.store(ops.div(scaled_across, squaredAB));

  // Zero of either sign, and NaN (which only a trap can give), count as right.
  InversePoint point;
  point.chainage = chainage;
  point.offset = std::fabs(signed_offset);
  point.side = signed_offset > 0 ? Side::left : Side::right;
  return point;
}

}  // namespace

InverseResult compute_inverse_point(const BaseLine& base, double x, double y) {
  // The fast pass reads its operands back through volatile storage after the flags are
  // cleared, so that none of its operations can be moved in front of the clearing.
  volatile double in[] = {base.xA, base.yA, base.xB, base.yB, base.measuredLengthAB, x, y};
  fp::clear_trap_flags();
  fp::Unchecked plain;
  const InversePoint fast = inverse_point(plain, {in[0], in[1], in[2], in[3], in[4]}, in[5], in[6]);
  if (!fp::any_trap_flag()) return InverseResult{fast, std::nullopt};

  // Something failed: go again, testing after every operation, to find which failed first.
  fp::Checked ops;
  const InversePoint checked = inverse_point(ops, base, x, y);
  if (ops.trap()) return InverseResult{{}, ops.trap()};
  return InverseResult{checked, std::nullopt};
}

}  // namespace offset_survey
