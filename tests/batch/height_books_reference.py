#!/usr/bin/env python3
"""Heights of field books along roads with random design profiles, run through
offset-survey-batch, against 30 digits.

usage: height_books_reference.py PROGRAM WORK_FOLDER

With a fixed seed: makes design profiles of every kind of vertical curve (profile_reference.py:
grades up to 8%, curves from 10 m to 1 km, heights up to 10,000), writes each as the profile
of a straight LandXML road north from (0, 0) whose stations start at the profile's first
vertex; a forward book of chainages, offsets, sides and crossfalls (some empty, which take
--crossfall), and an inverse book of points beside the road with measured heights z. Runs
PROGRAM on both with --shortest. Every height and dz must be within 1e-6 of its reference,
the design height at the station plus the crossfall times the offset outward (and z less
it); every run clean. Prints the largest differences; exits 1 naming the first rows that
miss. The files and outputs stay in WORK_FOLDER.
"""

import csv
import io
import os
import random
import subprocess
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "geometry"))
from profile_reference import height, place_vertices, random_profile, reference_pieces  # noqa

mp.mp.dps = 30
PROFILES = 30
ROWS = 25
DEFAULT_CROSSFALL = "2.5"
LIMIT = 1e-6


def vertex_xml(station, height_, curve):
    text = f"{station!r} {height_!r}"
    if curve[0] == "circle":
        return f'<CircCurve radius="{curve[1]!r}">{text}</CircCurve>'
    if curve[0] == "parabola" and curve[1] == curve[2]:
        return f'<ParaCurve length="{2 * curve[1]!r}">{text}</ParaCurve>'
    if curve[0] == "parabola":
        return f'<UnsymParaCurve lengthIn="{curve[1]!r}" lengthOut="{curve[2]!r}">{text}</UnsymParaCurve>'
    return f"<PVI>{text}</PVI>"


def road_xml(vertices, curves):
    first, last = vertices[0][0], vertices[-1][0]
    profile = "\n".join(vertex_xml(s, h, c) for (s, h), c in zip(vertices, curves))
    return (
        '<?xml version="1.0"?>\n<LandXML><Alignments>\n'
        f'<Alignment name="road" staStart="{first!r}"><CoordGeom>\n'
        f"<Line><Start>0 0</Start><End>{last - first!r} 0</End></Line>\n</CoordGeom>\n"
        f'<Profile><ProfAlign name="design">\n{profile}\n</ProfAlign></Profile>\n'
        "</Alignment></Alignments></LandXML>\n"
    )


def design(pieces, station, offset, crossfall):
    fall = mp.mpf(crossfall if crossfall else DEFAULT_CROSSFALL) / 100
    return height(pieces, mp.mpf(station)) + fall * abs(mp.mpf(offset))


def run(program, arguments, book):
    done = subprocess.run([program, *arguments, "-"], input=book, capture_output=True, text=True)
    if done.returncode != 0 or done.stderr:
        sys.exit(f"{arguments}: status {done.returncode}: {done.stderr}")
    return list(csv.DictReader(io.StringIO(done.stdout)))


def books(rng, vertices, pieces):
    """The forward and the inverse book, and each row's reference height (and dz)."""
    first, last = vertices[0][0], vertices[-1][0]
    forward, inverse, references = [], [], []
    for i in range(ROWS):
        station = rng.uniform(first, last)
        offset = rng.uniform(0, 30)
        side = rng.choice(("left", "right"))
        crossfall = "" if i % 4 == 0 else repr(rng.uniform(-8, 8))
        forward.append(f"{station!r},{offset!r},{side},{crossfall}")
        reference = design(pieces, station, offset, crossfall)
        # North along the road, the left is west: y negative.
        y = -offset if side == "left" else offset
        z = float(reference) + rng.uniform(-0.5, 0.5)
        inverse.append(f"{station - first!r},{y!r},{z!r},{crossfall}")
        references.append((reference, mp.mpf(z) - reference))
    header = "chainage,offset,side,crossfall\n"
    return (header + "\n".join(forward) + "\n", "x,y,z,crossfall\n" + "\n".join(inverse) + "\n",
            references)


def main():
    program, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    rng = random.Random(20261218)
    worst = {"height": 0, "dz": 0}
    misses = []
    for number in range(PROFILES):
        grades, curves = random_profile(rng)
        vertices = place_vertices(rng, grades, curves)
        pieces, _ = reference_pieces(vertices, curves)
        path = os.path.join(work, f"road-{number}.xml")
        with open(path, "w", encoding="ascii") as out:
            out.write(road_xml(vertices, curves))
        forward, inverse, references = books(rng, vertices, pieces)
        options = ["--alignment", path, "--shortest", "--crossfall", DEFAULT_CROSSFALL]
        got_forward = run(program, options, forward)
        got_inverse = run(program, [*options, "--inverse"], inverse)
        for row, (ahead, back, (reference, dz)) in enumerate(
                zip(got_forward, got_inverse, references)):
            for what, got, want in (("height", ahead["height"], reference),
                                    ("height", back["height"], reference),
                                    ("dz", back["dz"], dz)):
                miss = abs(mp.mpf(got) - want)
                worst[what] = max(worst[what], miss)
                if miss > LIMIT:
                    misses.append(f"{path} row {row + 2}: {what} {got}, reference {mp.nstr(want, 20)}")
    print(f"largest differences: height {mp.nstr(worst['height'], 3)}, dz {mp.nstr(worst['dz'], 3)}")
    if misses:
        print("\n".join(misses[:10]))
        sys.exit(1)


if __name__ == "__main__":
    main()
