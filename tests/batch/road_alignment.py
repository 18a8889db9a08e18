"""Random road alignments at 30 digits: chains of lines, clothoids and circular arcs.

An alignment is laid out as a road is: a line, then bends, each a clothoid from the straight
to an arc, the arc, now and then a clothoid on to a second arc of another radius (tighter or
wider, the same sense) and that arc, and a clothoid back to the straight. Bends are joined by
lines or, now and then, directly: a reverse curve, whose curvature passes through zero at
the joint. Each element starts where the one before it ends, in the direction that one ends
in (tangent continuity), both computed at 30 digits by reference_curve.advance.

Lengths and radii are doubles, so that the file states them exactly: the curvature of radius
R is +1/R turning left (ccw), -1/R turning right (cw). Radii lie between 20 m and 100 km, the
whole length is at most 20 km, and the start lies within 1e7 of the origin in each axis.
"""

import bisect
import math
from dataclasses import dataclass

import mpmath as mp

from reference_curve import advance, log_uniform, offset_point

MAX_LENGTH = 20000.0
LAST_LINE = 3000.0  # the longest line, kept free for the one that ends the road
MAX_ELEMENTS = 60
LEAST_RADIUS, GREATEST_RADIUS = 20.0, 1e5
# Gauss-Legendre converges on these smooth pieces at a quarter of tanh-sinh's cost; the
# written file is checked with tanh-sinh, so each method checks the other.
METHOD = "gauss-legendre"


@dataclass
class Element:
    kind: str  # "Line", "Curve" or "Spiral", as LandXML names them
    length: float
    radius_start: float  # math.inf where straight
    radius_end: float
    sense: int = 1  # +1 turning left (ccw), -1 turning right (cw)
    station: object = None  # mpf: the distance along the alignment to its start
    start: tuple = None  # (x, y, tx, ty) at 30 digits
    end: tuple = None

    def curvature(self, radius):
        return mp.mpf(0) if math.isinf(radius) else self.sense / mp.mpf(radius)

    def k0(self):
        return self.curvature(self.radius_start)

    def rate(self):
        return (self.curvature(self.radius_end) - self.k0()) / mp.mpf(self.length)

    def least_radius(self):
        return min(self.radius_start, self.radius_end)

    def turning(self):
        """The signed turn of the direction over the element, in radians (a double)."""
        return float(self.k0() + self.curvature(self.radius_end)) / 2 * self.length


@dataclass
class Road:
    name: str
    sta_start: object  # mpf
    elements: list
    length: object  # mpf

    def element_index(self, s):
        """The element that holds distance s; at a joint, the one that starts there."""
        stations = [e.station for e in self.elements]
        return min(max(bisect.bisect_right(stations, s) - 1, 0), len(self.elements) - 1)

    def point(self, s, w):
        """The point at distance s along the road and offset w (positive left), 30 digits."""
        e = self.elements[self.element_index(s)]
        x, y, tx, ty = advance(*e.start, e.k0(), e.rate(), s - e.station, method=METHOD)
        return offset_point(x, y, tx, ty, mp.mpf(w))

    def least_radius_near(self, s, reach):
        """The least radius of the elements within `reach` of distance s."""
        near = [e for e in self.elements
                if e.station <= s + reach and e.station + e.length >= s - reach]
        return min(e.least_radius() for e in near)


def line(rng):
    return Element("Line", log_uniform(rng, 1.0, LAST_LINE), math.inf, math.inf)


def spiral(rng, radius_start, radius_end, sense):
    """A clothoid that turns by at most 1.5 rad: its length is at most 1.5 of its least radius."""
    least = min(radius_start, radius_end)
    return Element("Spiral", log_uniform(rng, 5.0, min(1500.0, 1.5 * least)), radius_start,
                   radius_end, sense)


def arc(rng, radius, sense):
    length = min(6000.0, radius * log_uniform(rng, 0.01, 3.0))
    return Element("Curve", length, radius, radius, sense)


def other_radius(rng, radius):
    """A radius that differs from `radius` by a fifth at least, either way."""
    while True:
        other = log_uniform(rng, LEAST_RADIUS, GREATEST_RADIUS)
        if abs(math.log(other / radius)) > math.log(1.2):
            return other


def bend(rng, sense):
    radius = log_uniform(rng, LEAST_RADIUS, GREATEST_RADIUS)
    parts = [spiral(rng, math.inf, radius, sense), arc(rng, radius, sense)]
    if rng.random() < 0.4:
        second = other_radius(rng, radius)
        parts += [spiral(rng, radius, second, sense), arc(rng, second, sense)]
        radius = second
    parts.append(spiral(rng, radius, math.inf, sense))
    return parts


def total(elements):
    return sum(e.length for e in elements)


def bend_sense(rng, heading, reverse_of):
    """+1 left or -1 right: against the bend before in a reverse curve; back towards the
    first direction where the road has strayed 1.5 rad from it; else either."""
    if reverse_of:
        return -reverse_of
    if abs(heading) > 1.5:
        return -1 if heading > 0 else 1
    return rng.choice((-1, 1))


def road_plan(rng):
    """The elements of a road, lengths and radii only. The direction is kept within about
    1.5 rad of the first one, as a road heads somewhere, by turning back where it strays."""
    target = rng.uniform(2000.0, MAX_LENGTH - LAST_LINE)
    plan = [line(rng)]
    heading, reverse_of = 0.0, 0
    while total(plan) < target and len(plan) + 6 < MAX_ELEMENTS:
        sense = bend_sense(rng, heading, reverse_of)
        parts = bend(rng, sense)
        if total(plan) + total(parts) > MAX_LENGTH - LAST_LINE:
            break
        plan += parts
        heading += sum(e.turning() for e in parts)
        reverse_of = sense if rng.random() < 0.2 else 0
        if not reverse_of:
            plan.append(line(rng))
    if plan[-1].kind != "Line":
        plan.append(line(rng))
    return plan


def random_road(rng, name):
    """A road named `name`: its elements chained at 30 digits from a random start."""
    plan = road_plan(rng)
    x0, y0 = rng.uniform(-1e7, 1e7), rng.uniform(-1e7, 1e7)
    azimuth = mp.mpf(rng.uniform(0.0, 2.0 * math.pi))
    # A station to the millimetre, as a designer gives it: its decimal text is its value.
    sta_start = mp.mpf(f"{rng.uniform(0.0, 1e5):.3f}" if rng.random() < 0.8 else 0)
    point = (mp.mpf(x0), mp.mpf(y0), mp.cos(azimuth), mp.sin(azimuth))
    station = mp.mpf(0)
    for e in plan:
        e.station, e.start = station, point
        e.end = advance(*point, e.k0(), e.rate(), e.length, method=METHOD)
        point, station = e.end, station + e.length
    return Road(name, sta_start, plan, station)
