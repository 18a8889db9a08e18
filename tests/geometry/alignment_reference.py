#!/usr/bin/env python3
"""Reference points of alignment elements, computed at 30 significant digits with mpmath.

Writes a table of random elements (a fixed seed, so every run writes the same table) to the
file named on the command line, one case a line:

    kind x0 y0 dx dy length k0 k1 s w X Y

kind is line, arc or clothoid; x0 .. w are doubles written so that they read back exactly;
(X, Y) is the point at offset w (positive left) from the point at arc length s, to 25
significant digits. The axes and signs are those of src/geometry/alignment_element.h: x up,
y right, the left normal of (tx, ty) is (ty, -tx), curvature positive turning left.

The positions come from the definition, by mpmath's own quadrature (tanh-sinh, at 30
digits) of (cos phi, sin phi) with phi(t) = k0*t + (k1 - k0)/(2*length)*t^2 over [0, s],
split into pieces that turn by at most one radian: no closed form, series or rule of the
code under test is used. The offsets are kept below 0.3 of the least radius, and the arcs
and clothoids turn by less than a full circle, so the foot of (X, Y) nearest to it is the
one at s: (s, w) is also the reference of the inverse.
"""

import math
import random
import sys

import mpmath as mp

from reference_curve import advance, log_uniform, offset_point, signed_curvature

CASES_PER_KIND = {"line": 60, "arc": 120, "clothoid": 220}


def curvatures(rng, kind):
    if kind == "line":
        return 0.0, 0.0
    if kind == "arc":
        k = signed_curvature(rng)
        return k, k
    shape = rng.choice(("from straight", "to straight", "same sense", "opposite sense"))
    k = signed_curvature(rng)
    if shape == "from straight":
        return 0.0, k
    if shape == "to straight":
        return k, 0.0
    other = abs(signed_curvature(rng))
    return k, math.copysign(other, k if shape == "same sense" else -k)


def element(rng, kind):
    """kind, x0, y0, dx, dy, length, k0, k1 for one random element."""
    x0 = rng.uniform(-1e7, 1e7)
    y0 = rng.uniform(-1e7, 1e7)
    azimuth = rng.uniform(0.0, 2.0 * math.pi)
    k0, k1 = curvatures(rng, kind)
    k_max = max(abs(k0), abs(k1))
    longest = 2e4 if k_max == 0 else min(2e4, 3.0 / k_max)
    length = log_uniform(rng, 1e-3, longest)
    return kind, x0, y0, math.cos(azimuth), math.sin(azimuth), length, k0, k1


def station(rng, length, k_max):
    """s and w: the ends and zero offsets now and then, as they are edge cases."""
    pick = rng.random()
    s = 0.0 if pick < 0.05 else length if pick < 0.1 else rng.uniform(0.0, length)
    w_max = 100.0 if k_max == 0 else min(100.0, 0.3 / k_max)
    w = 0.0 if rng.random() < 0.05 else rng.uniform(-w_max, w_max)
    return s, w


def reference_point(x0, y0, dx, dy, length, k0, k1, s, w):
    norm = mp.hypot(dx, dy)
    rate = (mp.mpf(k1) - k0) / mp.mpf(length)
    x, y, tx, ty = advance(x0, y0, dx / norm, dy / norm, k0, rate, s)
    return offset_point(x, y, tx, ty, mp.mpf(w))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: alignment_reference.py OUTPUT")
    rng = random.Random(20261215)
    lines = []
    for kind, count in CASES_PER_KIND.items():
        for _ in range(count):
            shape = element(rng, kind)
            k_max = max(abs(shape[6]), abs(shape[7]))
            s, w = station(rng, shape[5], k_max)
            x, y = reference_point(*shape[1:], s, w)
            values = " ".join(repr(v) for v in shape[1:] + (s, w))
            lines.append(f"{kind} {values} {mp.nstr(x, 25)} {mp.nstr(y, 25)}\n")
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
