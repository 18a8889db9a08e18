"""Points along a curve whose direction turns quadratically with arc length, at 30 digits.

The shared part of the reference computations of alignments (a line, a circular arc and a
clothoid are each such a curve). Nothing here uses a closed form, a series or a rule of the
code under test: a position is mpmath's own quadrature of the unit tangent
(cos phi, sin phi), with phi(t) = k0*t + rate*t^2/2, over [0, s].

The axes and signs are those of the programs: x is the northing, y the easting; the left
normal of a direction (tx, ty) is (ty, -tx); a positive curvature turns left, that is
counter-clockwise on a plan with north up and east right.
"""

import math

import mpmath as mp

mp.mp.dps = 30


def log_uniform(rng, low, high):
    return math.exp(rng.uniform(math.log(low), math.log(high)))


def signed_curvature(rng):
    """A signed curvature whose radius lies between 20 m and 100 km."""
    return rng.choice((-1.0, 1.0)) / log_uniform(rng, 20.0, 1e5)


def _integral(integrand, points, method):
    """The quadrature over the pieces, checked against mpmath's own error estimate."""
    value, error = mp.quad(integrand, points, method=method, error=True)
    if not error < mp.mpf(10) ** (5 - mp.mp.dps):
        raise ArithmeticError(f"quadrature error estimate {mp.nstr(error, 3)} at 30 digits")
    return value


def advance(x0, y0, tx0, ty0, k0, rate, s, method="tanh-sinh"):
    """(x, y, tx, ty): the point and unit direction at arc length s >= 0 from (x0, y0).

    (tx0, ty0) is the unit direction at the start, k0 the curvature there and rate its
    change per unit of length. The interval is split into pieces that turn by at most one
    radian, so that either of mpmath's methods converges at full precision.
    """
    x0, y0, tx0, ty0, k0, rate, s = (mp.mpf(v) for v in (x0, y0, tx0, ty0, k0, rate, s))

    def phi(t):
        return k0 * t + rate * t * t / 2

    u = v = mp.mpf(0)
    if s > 0:
        # |k| is linear in t between the ends, so its largest value on [0, s] is at one.
        turning = max(abs(k0), abs(k0 + rate * s)) * s
        points = mp.linspace(0, s, int(mp.ceil(turning)) + 2)
        u = _integral(lambda t: mp.cos(phi(t)), points, method)
        v = _integral(lambda t: mp.sin(phi(t)), points, method)
    # The start's frame to the plan: u along (tx0, ty0), v along its left normal (ty0, -tx0).
    x = x0 + u * tx0 + v * ty0
    y = y0 + u * ty0 - v * tx0
    c, n = mp.cos(phi(s)), mp.sin(phi(s))
    return x, y, c * tx0 + n * ty0, c * ty0 - n * tx0


def offset_point(x, y, tx, ty, w):
    """The point at offset w (positive left) from (x, y) square to the direction (tx, ty)."""
    return x + w * ty, y - w * tx
