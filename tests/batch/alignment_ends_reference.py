#!/usr/bin/env python3
"""Rows past either end of road alignments, run through offset-survey-batch --extend-ends,
against 30 digits.

usage: alignment_ends_reference.py PROGRAM WORK_FOLDER

Three roads (the table ROADS) begin and end with each kind of element: a line, an arc and a
clothoid at the start, and at the end. Each is chained at 30 digits (road_alignment.py) and
written as LandXML (road_landxml.py). With a fixed seed, a forward book of chainages before
the start and past the end, with offsets either side, and an inverse book of points there,
each row with its reference on the tangent line: the start's point less the distance along
its start direction, the end's point plus it along its end direction, the offset square to
that. PROGRAM runs both with --alignment, --extend-ends and --decimals 6. Every computed
number must be within 2e-6 of its reference, every side exact, every run clean. Prints the
largest differences; exits 1 naming the first rows that miss.

A point before the start is nearest the start, as the program needs it to be, when the road
turns by less than a quarter turn in all (so it lies wholly ahead of the start's normal) and
the point is nearer the start's tangent than the road's least radius (the road stays outside
the circle of that radius that touches it at its start): so offsets are kept below half the
least radius. Likewise at the end.
"""

import csv
import io
import math
import os
import random
import subprocess
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "geometry"))
from reference_curve import advance, log_uniform, offset_point  # noqa: E402
from road_alignment import METHOD, Element, Road  # noqa: E402
from road_landxml import check_written, digits17, landxml_text  # noqa: E402

SEED = 20261218
ROWS = 20  # per end, book and road
TOLERANCE = mp.mpf("2e-6")
INF = math.inf

# Each road's elements: (kind, length, radius at the start, radius at the end, sense).
ROADS = {
    "line-to-arc": [("Line", 120.0, INF, INF, 1), ("Spiral", 60.0, INF, 300.0, 1),
                    ("Curve", 80.0, 300.0, 300.0, 1)],
    "arc-to-clothoid": [("Curve", 100.0, 400.0, 400.0, -1), ("Spiral", 80.0, 400.0, 150.0, -1)],
    "clothoid-to-line": [("Spiral", 90.0, 600.0, 200.0, 1), ("Curve", 60.0, 200.0, 200.0, 1),
                         ("Spiral", 80.0, 200.0, INF, 1), ("Line", 90.0, INF, INF, 1)],
}


def chained(rng, name, plan):
    """The road of `plan`, chained at 30 digits from a random start and direction."""
    elements = [Element(kind, length, r0, r1, sense) for kind, length, r0, r1, sense in plan]
    azimuth = mp.mpf(rng.uniform(0.0, 2.0 * math.pi))
    point = (mp.mpf(rng.uniform(-1e6, 1e6)), mp.mpf(rng.uniform(-1e6, 1e6)), mp.cos(azimuth),
             mp.sin(azimuth))
    station = mp.mpf(0)
    for e in elements:
        e.station, e.start = station, point
        e.end = advance(*point, e.k0(), e.rate(), e.length, method=METHOD)
        point, station = e.end, station + e.length
    turning = sum(e.turning() for e in elements)
    assert abs(turning) < math.pi / 2, f"{name} turns by {turning} rad"
    return Road(name, mp.mpf(f"{rng.uniform(0.0, 1e4):.3f}"), elements, station)


def tangent_point(road, s, w):
    """The point at distance s (before 0 or past the length) on the tangent line there, and
    offset w (positive left)."""
    x, y, tx, ty = road.elements[0].start if s < 0 else road.elements[-1].end
    along = s if s < 0 else s - road.length
    return offset_point(x + along * tx, y + along * ty, tx, ty, mp.mpf(w))


def tangent_foot(road, x, y, start):
    """The distance along and offset (positive left) of (x, y) on the tangent line there."""
    ex, ey, tx, ty = road.elements[0].start if start else road.elements[-1].end
    dx, dy = x - ex, y - ey
    return (0 if start else road.length) + dx * tx + dy * ty, dx * ty - dy * tx


def rows_past_ends(rng, road):
    """(s, w): ROWS distances before the start and as many past the end, from a millimetre to
    300 m, with offsets either side below half the least radius."""
    least = min(e.least_radius() for e in road.elements)
    rows = []
    for start in (True, False):
        for _ in range(ROWS):
            beyond = log_uniform(rng, 1e-3, 300.0)
            s = -mp.mpf(beyond) if start else road.length + beyond
            w = rng.uniform(1e-3, min(60.0, least / 2)) * rng.choice((-1, 1))
            rows.append((s, w))
    return rows


def run(program, alignment, rows, inverse):
    arguments = [program, f"--alignment={alignment}", "--extend-ends", "--decimals=6"]
    book = io.StringIO()
    writer = csv.writer(book, lineterminator="\n")
    writer.writerow(["point", "x", "y"] if inverse else ["point", "chainage", "offset", "side"])
    writer.writerows(rows)
    result = subprocess.run(arguments + (["--inverse"] if inverse else []), input=book.getvalue(),
                            capture_output=True, text=True, timeout=120, check=False)
    return result, {row["point"]: row for row in csv.DictReader(io.StringIO(result.stdout))}


def check_road(program, folder, rng, road, misses, worst):
    path = os.path.join(folder, f"{road.name}.xml")
    text = landxml_text(road)
    check_written(text)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    forward, inverse, due = [], [], {}
    for i, (s, w) in enumerate(rows_past_ends(rng, road)):
        chainage = digits17(road.sta_start + s)
        s = mp.mpf(chainage) - road.sta_start  # the reference is of what the book says
        side = "left" if w > 0 else "right"
        forward.append((f"F{i}", chainage, repr(abs(w)), side))
        due[f"F{i}"] = dict(zip(("x", "y"), tangent_point(road, s, w)))
        x, y = (digits17(v) for v in tangent_point(road, s, w))
        along, offset = tangent_foot(road, mp.mpf(x), mp.mpf(y), s < 0)
        inverse.append((f"I{i}", x, y))
        due[f"I{i}"] = dict(chainage=road.sta_start + along, offset=abs(offset),
                            side="left" if offset > 0 else "right")
    for rows, is_inverse in ((forward, False), (inverse, True)):
        result, got = run(program, path, rows, is_inverse)
        if result.returncode != 0 or result.stderr:
            misses.append(f"{road.name}: status {result.returncode}, {result.stderr[:300]!r}")
        for row in rows:
            for what, reference in due[row[0]].items():
                where = f"{road.name} {row}"
                text = got.get(row[0], {}).get(what)
                if what == "side" or text is None:
                    if text != reference:
                        misses.append(f"{where}: {what} {text!r}, reference {reference!r}")
                    continue
                difference = abs(mp.mpf(text) - reference)
                if difference > worst.get(what, (-1, ""))[0]:
                    worst[what] = (difference, where)
                if not difference <= TOLERANCE:
                    misses.append(f"{where}: {what} {text}, reference {mp.nstr(reference, 15)}")
    print(f"{road.name}: {len(road.elements)} elements, {mp.nstr(road.length, 8)} m; "
          f"{len(forward)} forward rows, {len(inverse)} inverse rows")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: alignment_ends_reference.py PROGRAM WORK_FOLDER")
    program, folder = sys.argv[1:]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(SEED)
    misses, worst = [], {}
    for name, plan in ROADS.items():
        check_road(program, folder, rng, chained(rng, name, plan), misses, worst)
    print("Largest differences from the 30-digit reference (tolerance 2e-6):")
    for what, (difference, where) in sorted(worst.items()):
        print(f"  {what:9} {mp.nstr(difference, 3):>9}  at {where}")
    if misses:
        print(f"FAILED: {len(misses)} misses; the first:")
        for miss in misses[:12]:
            print(f"  {miss}")
        sys.exit(1)
    print("Every row within 2e-6, every side as made.")


if __name__ == "__main__":
    main()
