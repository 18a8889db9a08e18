#!/usr/bin/env python3
"""Reference heights of the design profiles in real LandXML exports, at 30 digits with mpmath.

    real_profiles_reference.py CASES FILE...

Each FILE is read with Python's own XML parser, and every ProfAlign of every Profile of every
Alignment is computed from its definition; the table written to CASES holds, for each file:

    file PATH
    alignment A P             (alignment A, counted from 0, has P design profiles)
    profile A I               (its profile I; the next line is its name)
    name NAME
    h STATION HEIGHT          (a station and the reference height there, 25 digits)
    j STATION GRADE           (a joint: where a curve begins or ends, or its halves meet, and
                               the grade there, which the curve and its neighbour share)

The stations sampled are every vertex, every joint, a quarter, the middle and three quarters
of each grade and of each curve's halves.

The curves, from first principles:
  - a parabola of lengths l1 before and l2 after its vertex (a symmetric one: half its length
    each) departs from its grade lines by e (x / l1)^2 before the vertex and e (x / l2)^2
    after it, x measured from its start or its end, where e = l1 l2 (g2 - g1) / 2 (l1 + l2)
    is its offset at the vertex;
  - a circle of radius |R| is tangent to both grade lines: its tangent points lie
    R tan(|a2 - a1| / 2) from the vertex along each line (a = atan(grade)), its centre R
    from the first tangent point, above it where the grade grows (a sag) and below it
    otherwise; the radius's sign is not read.
"""

import sys
import xml.etree.ElementTree as ET

import mpmath as mp

mp.mp.dps = 30
CURVES = ("PVI", "ParaCurve", "UnsymParaCurve", "CircCurve")


def local(tag):
    return tag.rsplit("}", 1)[-1]


def children(node, name):
    return [child for child in node if local(child.tag) == name]


def vertices_of(prof_align):
    vertices = []
    for node in prof_align:
        kind = local(node.tag)
        if kind not in CURVES:
            continue
        station, height = (mp.mpf(word) for word in node.text.split())
        vertex = {"kind": kind, "s": station, "h": height}
        if kind == "ParaCurve":
            vertex["l1"] = vertex["l2"] = mp.mpf(node.get("length")) / 2
        elif kind == "UnsymParaCurve":
            vertex["l1"] = mp.mpf(node.get("lengthIn"))
            vertex["l2"] = mp.mpf(node.get("lengthOut"))
        elif kind == "CircCurve":
            vertex["r"] = abs(mp.mpf(node.get("radius")))
        vertices.append(vertex)
    return vertices


def line_through(s, h, g):
    return lambda x: h + g * (x - s), lambda x: g


def parabola(v, g1, g2):
    """The two halves, each (from, to, height, grade)."""
    s, h, l1, l2 = v["s"], v["h"], v["l1"], v["l2"]
    e = l1 * l2 * (g2 - g1) / (2 * (l1 + l2))
    start, end = s - l1, s + l2
    first = (
        start,
        s,
        lambda x: h + g1 * (x - s) + e * ((x - start) / l1) ** 2,
        lambda x: g1 + 2 * e * (x - start) / l1**2,
    )
    second = (
        s,
        end,
        lambda x: h + g2 * (x - s) + e * ((end - x) / l2) ** 2,
        lambda x: g2 - 2 * e * (end - x) / l2**2,
    )
    return [first, second]


def circle(v, g1, g2):
    s, h, r = v["s"], v["h"], v["r"]
    a1, a2 = mp.atan(g1), mp.atan(g2)
    side = 1 if g2 > g1 else -1
    tangent = r * mp.tan(abs(a2 - a1) / 2)
    x1, y1 = s - tangent * mp.cos(a1), h - tangent * mp.sin(a1)
    x2 = s + tangent * mp.cos(a2)
    cx, cy = x1 - side * r * mp.sin(a1), y1 + side * r * mp.cos(a1)

    def height(x):
        return cy - side * mp.sqrt(r**2 - (x - cx) ** 2)

    def grade(x):
        return side * (x - cx) / mp.sqrt(r**2 - (x - cx) ** 2)

    return [(x1, x2, height, grade)]


def pieces_of(vertices):
    """Every piece from the first vertex to the last, and the joints of the curves."""
    grades = [
        (b["h"] - a["h"]) / (b["s"] - a["s"]) for a, b in zip(vertices, vertices[1:])
    ]
    pieces, joints = [], []
    start = vertices[0]["s"]
    for i in range(1, len(vertices)):
        v, g1 = vertices[i], grades[i - 1]
        curve = []
        if v["kind"] in ("ParaCurve", "UnsymParaCurve"):
            curve = parabola(v, g1, grades[i])
        elif v["kind"] == "CircCurve":
            curve = circle(v, g1, grades[i])
        end = curve[0][0] if curve else v["s"]
        pieces.append((start, end) + line_through(v["s"], v["h"], g1))
        pieces.extend(curve)
        joints.extend([piece[0] for piece in curve] + [piece[1] for piece in curve[-1:]])
        start = curve[-1][1] if curve else v["s"]
    return pieces, joints


def piece_at(pieces, x):
    for piece in pieces:
        if piece[0] <= x <= piece[1]:
            return piece
    raise ValueError(f"station {x} outside the profile")


def write_profile(out, vertices):
    pieces, joints = pieces_of(vertices)
    stations = [v["s"] for v in vertices] + joints
    for low, high, _, _ in pieces:
        stations += [low + (high - low) * k / 4 for k in (1, 2, 3)]
    for x in sorted(set(stations)):
        out.write(f"h {mp.nstr(x, 25)} {mp.nstr(piece_at(pieces, x)[2](x), 25)}\n")
    for x in joints:
        out.write(f"j {mp.nstr(x, 25)} {mp.nstr(piece_at(pieces, x)[3](x), 25)}\n")


def write_file(out, path):
    out.write(f"file {path}\n")
    root = ET.parse(path).getroot()
    alignments = [node for node in root.iter() if local(node.tag) == "Alignment"]
    for a, alignment in enumerate(alignments):
        profiles = [
            prof_align
            for profile in children(alignment, "Profile")
            for prof_align in children(profile, "ProfAlign")
        ]
        out.write(f"alignment {a} {len(profiles)}\n")
        for i, prof_align in enumerate(profiles):
            out.write(f"profile {a} {i}\nname {prof_align.get('name', '')}\n")
            write_profile(out, vertices_of(prof_align))


def main():
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        for path in sys.argv[2:]:
            write_file(out, path)


if __name__ == "__main__":
    main()
