#!/usr/bin/env python3
"""A long road alignment for the benchmarks, as LandXML, and books along it.

    make_alignment.py ELEMENTS SEED alignment.xml [VERTICES profiled.xml]
        writes an alignment of ELEMENTS elements (a multiple of 4: line, clothoid from
        straight into an arc, the arc, clothoid back to straight; each bend turning left or
        right, keeping within 60 degrees of its general direction)
        on a national grid (northings near 5.4e6, eastings near 6.5e5), and
        prints its length.
        With VERTICES, also writes profiled.xml: the same alignment, byte for byte, with a
        design profile of VERTICES vertices from its start to its end (make_profile.py).

The clothoids' ends are integrated with Gauss-Legendre quadrature in double precision, far
within the reader's 1 mm checks; this is test data, not a reference.
"""

import math
import random
import sys

import make_profile

# 5-point Gauss-Legendre nodes and weights on [-1, 1].
NODES = (0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640)
WEIGHTS = (0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
           0.2369268850561891, 0.2369268850561891)


def walk(x, y, azimuth, length, k0, k1):
    """The end of a curve from (x, y) heading `azimuth` (from north towards east) whose
    curvature goes linearly from k0 to k1 (positive turning left, so the azimuth falls)."""
    rate = (k1 - k0) / length
    pieces = max(1, math.ceil(max(abs(k0), abs(k1)) * length / 0.05), math.ceil(length / 50))
    step = length / pieces
    for i in range(pieces):
        a = i * step
        for node, weight in zip(NODES, WEIGHTS):
            t = a + step / 2 * (1 + node)
            heading = azimuth - (k0 * t + rate * t * t / 2)
            x += step / 2 * weight * math.cos(heading)
            y += step / 2 * weight * math.sin(heading)
    return x, y, azimuth - (k0 * length + rate * length * length / 2)


def point(tag, x, y):
    return f"<{tag}>{x:.6f} {y:.6f}</{tag}>"


def tangent_crossing(x0, y0, a0, x1, y1, a1):
    """Where the line from (x0, y0) heading a0 meets the one into (x1, y1) heading a1."""
    d0 = (math.cos(a0), math.sin(a0))
    d1 = (math.cos(a1), math.sin(a1))
    det = d0[0] * d1[1] - d0[1] * d1[0]
    t = ((x1 - x0) * d1[1] - (y1 - y0) * d1[0]) / det
    return x0 + t * d0[0], y0 + t * d0[1]


def elements(count, rng):
    # The road keeps within 60 degrees of its general direction, so that it never comes
    # back near itself, as a real road would not: a point's nearest place on it is the one
    # it was set out from.
    general = rng.uniform(0, 2 * math.pi)
    x, y, azimuth = 5412345.678, 654321.123, general
    station = 0.0
    for _ in range(count // 4):
        length = rng.uniform(100, 300)
        x1, y1 = x + length * math.cos(azimuth), y + length * math.sin(azimuth)
        yield f'<Line staStart="{station:.6f}" length="{length:.6f}">' \
              f'{point("Start", x, y)}{point("End", x1, y1)}</Line>'
        x, y, station = x1, y1, station + length
        # A left turn lowers the azimuth; each bend turns by at most 40 degrees.
        off_course = math.remainder(azimuth - general, 2 * math.pi)
        sense = rng.choice((1, -1)) if abs(off_course) < math.radians(20) else \
            (1 if off_course > 0 else -1)
        radius = rng.uniform(300, 2000)
        rot = "ccw" if sense > 0 else "cw"
        spiral = rng.uniform(40, 120)
        # Clothoid in, arc, clothoid out.
        x, y, azimuth, station, text = spiral_text(x, y, azimuth, station, spiral, 0,
                                                   sense / radius, rot, radius)
        yield text
        arc = min(rng.uniform(50, 400), radius * math.radians(40) - spiral)
        x, y, azimuth, station, text = arc_text(x, y, azimuth, station, arc, sense, radius, rot)
        yield text
        x, y, azimuth, station, text = spiral_text(x, y, azimuth, station, spiral,
                                                   sense / radius, 0, rot, radius)
        yield text


def spiral_text(x, y, azimuth, station, length, k0, k1, rot, radius):
    x1, y1, a1 = walk(x, y, azimuth, length, k0, k1)
    pi_x, pi_y = tangent_crossing(x, y, azimuth, x1, y1, a1)
    r0 = "INF" if k0 == 0 else f"{radius:.6f}"
    r1 = "INF" if k1 == 0 else f"{radius:.6f}"
    text = (f'<Spiral spiType="clothoid" rot="{rot}" staStart="{station:.6f}" '
            f'length="{length:.6f}" radiusStart="{r0}" radiusEnd="{r1}">'
            f'{point("Start", x, y)}{point("PI", pi_x, pi_y)}{point("End", x1, y1)}</Spiral>')
    return x1, y1, a1, station + length, text


def arc_text(x, y, azimuth, station, length, sense, radius, rot):
    # The centre lies to the side the arc turns to: left of (cos a, sin a) is (sin a, -cos a).
    cx = x + sense * radius * math.sin(azimuth)
    cy = y - sense * radius * math.cos(azimuth)
    x1, y1, a1 = walk(x, y, azimuth, length, sense / radius, sense / radius)
    text = (f'<Curve rot="{rot}" staStart="{station:.6f}" length="{length:.6f}" '
            f'radius="{radius:.6f}">{point("Start", x, y)}{point("Center", cx, cy)}'
            f'{point("End", x1, y1)}</Curve>')
    return x1, y1, a1, station + length, text


def write_alignment(path, body, total, profile=()):
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">\n'
                  '<Units><Metric linearUnit="meter"/></Units>\n<Alignments>\n'
                  f'<Alignment name="bench road" staStart="0" length="{total:.6f}">\n'
                  '<CoordGeom>\n')
        for text in body:
            out.write(text + "\n")
        out.write("</CoordGeom>\n")
        for text in profile:
            out.write(text + "\n")
        out.write("</Alignment>\n</Alignments>\n</LandXML>\n")


def main():
    count, seed, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    body = list(elements(count, rng))
    total = 0.0
    for text in body:
        total += float(text.split('length="')[1].split('"')[0])
    write_alignment(path, body, total)
    if len(sys.argv) > 5:
        # A generator of its own, so that the alignment's elements stay as they were.
        profile = make_profile.profile_text(int(sys.argv[4]), total, random.Random(seed + 1))
        write_alignment(sys.argv[5], body, total, profile)
    print(f"{total:.6f}")


if __name__ == "__main__":
    main()
