#!/usr/bin/env python3
"""Reference heights of design profiles, computed at 30 significant digits with mpmath.

Writes random profiles (a fixed seed, so every run writes the same table) to the file named
on the command line. Each profile is a block:

    profile
    v station height none
    v station height parabola l1 l2
    v station height circle radius
    ...
    e station                 (where a curve begins, ends, or its halves meet)
    h station height          (a station and the reference height there, 25 digits)

The vertices' numbers are doubles written so that they read back exactly; the reference
works from those very values. Grades reach 8%, curves run from 10 m to 1 km, heights up to
10,000.

Every curve is solved from its definition, not from a formula of the code under test:
  - a parabola (symmetric, l1 = l2, or not) is two quadratics found by a linear solve of
    six conditions: each starts on its grade with the grade's slope, and they meet over the
    vertex with one height and one slope;
  - a circle's centre is the point a radius from both grade lines, on the side the grades
    turn towards (above for a sag), found by a linear solve; the curve runs between the feet
    of the centre on the two lines.
"""

import random
import sys

import mpmath as mp

mp.mp.dps = 30
PROFILES = 120


def grade_line(station, height, grade):
    return lambda x: height + grade * (x - station)


def parabola_pieces(s, h, g1, g2, l1, l2):
    """Two quadratics in u = x - s, [s - l1, s] and [s, s + l2]: (a, b, c) each."""
    rows = [
        [1, -l1, l1 * l1, 0, 0, 0],  # p1(-l1) on grade 1
        [0, 1, -2 * l1, 0, 0, 0],  # p1'(-l1) = g1
        [0, 0, 0, 1, l2, l2 * l2],  # p2(l2) on grade 2
        [0, 0, 0, 0, 1, 2 * l2],  # p2'(l2) = g2
        [1, 0, 0, -1, 0, 0],  # p1(0) = p2(0)
        [0, 1, 0, 0, -1, 0],  # p1'(0) = p2'(0)
    ]
    rhs = [h - g1 * l1, g1, h + g2 * l2, g2, 0, 0]
    a = mp.lu_solve(mp.matrix(rows), mp.matrix(rhs))
    first = (s - l1, s, lambda x: a[0] + a[1] * (x - s) + a[2] * (x - s) ** 2)
    second = (s, s + l2, lambda x: a[3] + a[4] * (x - s) + a[5] * (x - s) ** 2)
    return [first, second]


def circle_piece(s, h, g1, g2, radius):
    """The arc a radius from both grade lines through (s, h), on the side they turn to."""
    side = 1 if g2 > g1 else -1
    normals = [(-g / mp.sqrt(1 + g * g), 1 / mp.sqrt(1 + g * g)) for g in (g1, g2)]
    rows = [[n[0], n[1]] for n in normals]
    rhs = [side * radius + n[0] * s + n[1] * h for n in normals]
    cx, cy = mp.lu_solve(mp.matrix(rows), mp.matrix(rhs))
    feet = [cx - side * radius * n[0] for n in normals]
    return [(feet[0], feet[1], lambda x: cy - side * mp.sqrt(radius**2 - (x - cx) ** 2))]


def random_profile(rng):
    count = rng.randint(3, 8)
    grades = []
    while len(grades) < count - 1:
        g = rng.uniform(-0.08, 0.08)
        if not grades or abs(g - grades[-1]) > 0.004:
            grades.append(g)
    curves = [("none",)]
    for i in range(1, count - 1):
        kind = rng.choice(("none", "parabola", "asymmetric", "circle"))
        if kind == "parabola":
            half = rng.uniform(5, 500)
            curves.append(("parabola", half, half))
        elif kind == "asymmetric":
            curves.append(("parabola", rng.uniform(5, 500), rng.uniform(5, 500)))
        elif kind == "circle":
            turn = abs(mp.atan(grades[i]) - mp.atan(grades[i - 1]))
            radius = float(rng.uniform(10, 1000) / turn)
            curves.append(("circle", radius if rng.random() < 0.5 else -radius))
        else:
            curves.append(("none",))
    curves.append(("none",))
    return grades, curves


def reach(curve, g1, g2):
    """How far the curve reaches before and after its vertex, with room for rounding."""
    if curve[0] == "parabola":
        return curve[1], curve[2]
    if curve[0] == "circle":
        tangent = abs(curve[1]) * mp.tan(abs(mp.atan(g2) - mp.atan(g1)) / 2)
        return float(tangent / mp.sqrt(1 + g1 * g1)), float(tangent / mp.sqrt(1 + g2 * g2))
    return 0.0, 0.0


def place_vertices(rng, grades, curves):
    """Stations far enough apart for the curves, heights along the grades: doubles."""
    vertices = [(rng.uniform(0, 5000), rng.uniform(100, 9000))]
    reaches = [(0.0, 0.0)]
    for i in range(1, len(curves)):
        g2 = grades[i] if i < len(grades) else grades[i - 1]
        reaches.append(reach(curves[i], grades[i - 1], g2))
    for i in range(1, len(curves)):
        run = reaches[i - 1][1] + reaches[i][0] + rng.uniform(1, 300)
        s, h = vertices[-1]
        vertices.append((s + run, h + grades[i - 1] * run))
    return vertices


def reference_pieces(vertices, curves):
    """Every piece of the profile from the file's values, (from, to, height function), and
    the joints of its curves: where each begins and ends, and where its halves meet."""
    v = [(mp.mpf(s), mp.mpf(h)) for s, h in vertices]
    grades = [(v[i + 1][1] - v[i][1]) / (v[i + 1][0] - v[i][0]) for i in range(len(v) - 1)]
    pieces = []
    joints = []
    start = v[0][0]
    for i in range(1, len(v)):
        s, h = v[i]
        curve = []
        if i < len(v) - 1 and curves[i][0] == "parabola":
            curve = parabola_pieces(s, h, grades[i - 1], grades[i], *map(mp.mpf, curves[i][1:]))
        elif i < len(v) - 1 and curves[i][0] == "circle":
            curve = circle_piece(s, h, grades[i - 1], grades[i], abs(mp.mpf(curves[i][1])))
        end = curve[0][0] if curve else s
        pieces.append((start, end, grade_line(s, h, grades[i - 1])))
        pieces.extend(curve)
        joints.extend(low for low, _, _ in curve)
        joints.extend(high for _, high, _ in curve[-1:])
        start = curve[-1][1] if curve else s
    return pieces, joints


def height(pieces, x):
    for low, high, f in pieces:
        if low <= x <= high:
            return f(x)
    raise ValueError("a station outside the profile")


def write_profile(out, rng):
    grades, curves = random_profile(rng)
    vertices = place_vertices(rng, grades, curves)
    out.write("profile\n")
    for (s, h), curve in zip(vertices, curves):
        numbers = " ".join(repr(float(n)) for n in curve[1:])
        out.write(f"v {s!r} {h!r} {curve[0]} {numbers}".rstrip() + "\n")
    pieces, joints = reference_pieces(vertices, curves)
    for joint in joints:
        out.write(f"e {mp.nstr(joint, 25)}\n")
    first, last = vertices[0][0], vertices[-1][0]
    stations = [rng.uniform(first, last) for _ in range(40)] + [s for s, _ in vertices]
    for x in stations:
        out.write(f"h {x!r} {mp.nstr(height(pieces, mp.mpf(x)), 25)}\n")


def main():
    rng = random.Random(20261218)
    with open(sys.argv[1], "w", encoding="ascii") as out:
        for _ in range(PROFILES):
            write_profile(out, rng)


if __name__ == "__main__":
    main()
