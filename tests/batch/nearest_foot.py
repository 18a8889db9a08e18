"""Whether the foot a point was made from is its one nearest foot on the road.

A point P at offset w from the road's point at distance s has that point as a foot. It is
the only nearest one when, with R the least radius within 200 m of s, |w| <= 0.3 R and
  - within D = min(200, R/2) of s along the road, |P - F(t)| <= |w| + D <= 0.8 R, and there
    f(t) = |P - F(t)|^2 / 2 has f'' = 1 - k(t) (P - F(t)).n(t) >= 1 - 0.8 = 0.2 > 0: f is
    convex, so s, where f' = 0, is its only minimum there;
  - beyond D, every point of the road is farther from P than |w|.
The second is screened on samples of the road h apart (each point of the road is within h/2
of one), computed in doubles, by a grid of cells as wide as the farthest reach asked about.
"""

import math

SPACING = 2.0  # h, metres along the road
REACH = 200.0  # the window of the least radius, and the most D can be
MARGIN = 0.5  # metres more than the sampling needs, for the doubles of the samples
CELL = 64.0  # more than the largest offset (50) + h/2 + MARGIN

# Gauss-Legendre, 3 points on [0, 1]: exact for the position along a step up to degree 5 in
# the turn, which over 2 m is far below a micrometre.
_NODES = ((0.5 - math.sqrt(0.15), 5.0 / 18), (0.5, 8.0 / 18), (0.5 + math.sqrt(0.15), 5.0 / 18))


def _element_samples(e):
    """(t, x, y) every SPACING or less along one element, in doubles, from its start."""
    x, y, tx, ty = (float(v) for v in e.start)
    k0, rate = float(e.k0()), float(e.rate())
    steps = max(1, math.ceil(e.length / SPACING))
    h = e.length / steps
    samples = [(0.0, x, y)]
    for i in range(steps):
        t0 = i * h
        u = v = 0.0
        for node, weight in _NODES:
            t = t0 + node * h
            phi = k0 * t + rate * t * t / 2
            u += weight * h * math.cos(phi)
            v += weight * h * math.sin(phi)
        x, y = x + u * tx + v * ty, y + u * ty - v * tx
        samples.append((t0 + h, x, y))
    return samples


class NearestFootScreen:
    def __init__(self, road):
        self.road = road
        self.cells = {}
        for e in road.elements:
            samples = _element_samples(e)
            end_x, end_y = float(e.end[0]), float(e.end[1])
            # The samples follow the 30-digit chain far closer than the margin asks.
            assert math.hypot(samples[-1][1] - end_x, samples[-1][2] - end_y) < 1e-3
            for t, x, y in samples:
                key = (math.floor(x / CELL), math.floor(y / CELL))
                self.cells.setdefault(key, []).append((float(e.station) + t, x, y))

    def largest_offset(self, s):
        """The largest |w| that keeps the foot at s the nearest one: 0.3 R, at most 50."""
        return min(50.0, 0.3 * self.road.least_radius_near(s, REACH))

    def is_only_foot(self, s, w, x, y):
        """Whether (x, y), made at distance s and offset w, has no nearer foot elsewhere."""
        assert abs(w) <= self.largest_offset(s)
        window = min(REACH, self.road.least_radius_near(s, REACH) / 2)
        clearance = abs(w) + SPACING / 2 + MARGIN
        cx, cy = math.floor(x / CELL), math.floor(y / CELL)
        for i in (cx - 1, cx, cx + 1):
            for j in (cy - 1, cy, cy + 1):
                for t, sx, sy in self.cells.get((i, j), ()):
                    if abs(t - s) > window - SPACING and math.hypot(sx - x, sy - y) < clearance:
                        return False
        return True
