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

#include <cmath>

namespace offset_survey {

namespace {

// (factor1 * chainage + start) +/- factor2() * offset. The second factor is asked for only
// after the sum with the start coordinate: that is where a point divides for it.
template <class Ops, class SecondFactor>
Ext along_and_across(Ops& ops, Ext factor1, double start, SecondFactor factor2, double chainage,
                     double offset, bool add_across) {
  const Ext scaled = ops.mul(factor1, chainage);
  const Ext along = ops.add(scaled, start);
  const Ext across = ops.mul(factor2(), offset);
  return add_across ? ops.add(along, across) : ops.sub(along, across);
}

// The whole point with the operations of `Ops` (fp::Checked or fp::Unchecked), each quotient
// d / measuredLengthAB computed where it is used.
template <class Ops>
OffsetPoint offset_point(Ops& ops, const BaseLine& base, double chainage, double offset,
                         bool left) {
  const double dX = ops.store(ops.sub(base.xB, base.xA));
  const double dY = ops.store(ops.sub(base.yB, base.yA));
  const auto quotient = [&](double d) { return ops.div(d, base.measuredLengthAB); };
  OffsetPoint point;
  point.xP = ops.store(along_and_across(
      ops, quotient(dX), base.xA, [&] { return quotient(dY); }, chainage, offset, left));
  point.yP = ops.store(along_and_across(
      ops, quotient(dY), base.yA, [&] { return quotient(dX); }, chainage, offset, !left));
  return point;
}

}  // namespace

OffsetResult compute_offset_point(const BaseLine& base, double chainage, double offset, Side side) {
  const bool left = side == Side::left;

  // The fast pass reads its operands back through volatile storage after the flags are
  // cleared, so that none of its operations can be moved in front of the clearing.
  volatile double in[] = {base.xA,  base.yA, base.xB, base.yB, base.measuredLengthAB,
                          chainage, offset};
  fp::clear_trap_flags();
  fp::Unchecked plain;
  const OffsetPoint fast =
      offset_point(plain, {in[0], in[1], in[2], in[3], in[4]}, in[5], in[6], left);
  if (!fp::any_trap_flag()) return OffsetResult{fast, std::nullopt};

  // Something failed: go again, testing after every operation, to find which failed first.
  fp::Checked ops;
  const OffsetPoint checked = offset_point(ops, base, chainage, offset, left);
  if (ops.trap()) return OffsetResult{{}, ops.trap()};
  return OffsetResult{checked, std::nullopt};
}

double coordinate_length(const BaseLine& base) {
  const Ext dx = static_cast<Ext>(base.xB) - base.xA;
  const Ext dy = static_cast<Ext>(base.yB) - base.yA;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

PreparedBaseLine prepare_base_line(const BaseLine& base) {
  PreparedBaseLine prepared;
  prepared.base = base;
  fp::Checked ops;
  const double dX = ops.store(ops.sub(base.xB, base.xA));
  const double dY = ops.store(ops.sub(base.yB, base.yA));
  prepared.cX = ops.div(dX, base.measuredLengthAB);
  prepared.cY = ops.div(dY, base.measuredLengthAB);
  prepared.usable = !ops.trap();
  return prepared;
}

OffsetResult compute_offset_point_from(const PreparedBaseLine& prepared, double chainage,
                                       double offset, Side side) {
  if (!prepared.usable) return compute_offset_point(prepared.base, chainage, offset, side);
  const bool left = side == Side::left;
  // No clearing first: the flags are sticky, and a point that raises none leaves them clear
  // for the next. Any flag seen at the end, this point's or one left over from elsewhere,
  // sends the point the whole way, which clears them and finds the first trap, if any.
  fp::Unchecked ops;
  const Ext cX = prepared.cX;
  const Ext cY = prepared.cY;
  OffsetPoint point;
  point.xP = ops.store(along_and_across(
      ops, cX, prepared.base.xA, [&] { return cY; }, chainage, offset, left));
  point.yP = ops.store(along_and_across(
      ops, cY, prepared.base.yA, [&] { return cX; }, chainage, offset, !left));
  if (!fp::any_trap_flag()) return OffsetResult{point, std::nullopt};
  // Something failed: the whole way, testing after every operation, finds which first.
  return compute_offset_point(prepared.base, chainage, offset, side);
}

}  // namespace offset_survey
