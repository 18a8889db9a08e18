#!/usr/bin/env python3
"""A road's design profile for the benchmarks, as the lines of a LandXML <Profile>.

profile_text(VERTICES, LENGTH, rng) gives a profile of VERTICES vertices from station 0 to
the alignment's LENGTH (make_alignment.py writes it into the alignment):
  - the vertices about LENGTH / (VERTICES - 1) apart, each within 30% of that spacing of its
    even place;
  - grades of up to 8% either way, each at least 0.5% off the one before, so that every
    vertex turns; the heights stay between 50 and 1500 m;
  - at each vertex but the ends a vertical curve from 10 m to 1 km long (spread evenly on a
    log scale): about 45% parabolas (ParaCurve), 40% circular arcs (CircCurve, with the
    radius that gives that length and the length that radius gives), 5% asymmetric
    parabolas (UnsymParaCurve), and 10% plain vertices (PVI);
  - each curve reaching at most 45% of the way to the vertex before and the one after, so
    that no two overlap.
Stations and heights to the millimetre; the grades and the arcs' lengths are worked out
from the rounded values, as a reader of the file sees them.
"""

import math

MAX_GRADE = 0.08
MIN_TURN = 0.005
LOW, HIGH = 50.0, 1500.0


def stations(count, length, rng):
    spacing = length / (count - 1)
    inner = [round((i + rng.uniform(-0.3, 0.3)) * spacing, 3) for i in range(1, count - 1)]
    return [0.0] + inner + [round(length, 3)]


def heights(places, rng):
    result = [400.0]
    grade = 0.0
    for before, after in zip(places, places[1:]):
        run = after - before
        while True:
            candidate = rng.uniform(-MAX_GRADE, MAX_GRADE)
            height = result[-1] + candidate * run
            if abs(candidate - grade) >= MIN_TURN and LOW <= height <= HIGH:
                break
        result.append(round(height, 3))
        grade = (result[-1] - result[-2]) / run
    return result


def curve(kind, length, grade_in, grade_out, room):
    """The curve's attributes: its length shortened to its room either side if need be."""
    turn = abs(math.atan2(grade_out - grade_in, 1 + grade_in * grade_out))
    if kind == "ParaCurve":
        length = min(length, 2 * room)
        return f'length="{length:.3f}"'
    if kind == "UnsymParaCurve":
        share = 0.5 + 0.2 * math.sin(length)  # 0.3 to 0.7 of it before the vertex
        length_in = min(length * share, room)
        length_out = min(length * (1 - share), room)
        return f'lengthIn="{length_in:.3f}" lengthOut="{length_out:.3f}"'
    # The arc's reach along the stations either side is R tan(turn / 2) at most, a little
    # more than half its length.
    radius = round(min(length / turn, room / math.tan(turn / 2)), 3)
    return f'length="{radius * turn:.6f}" radius="{radius:.3f}"'


def profile_text(count, length, rng):
    places = stations(count, length, rng)
    levels = heights(places, rng)
    lines = ['<Profile name="bench road">', '<ProfAlign name="design">']
    lines.append(f"<PVI>{places[0]:.3f} {levels[0]:.3f}</PVI>")
    for i in range(1, count - 1):
        kind = rng.choices(("ParaCurve", "CircCurve", "UnsymParaCurve", "PVI"),
                           weights=(45, 40, 5, 10))[0]
        length = math.exp(rng.uniform(math.log(10), math.log(1000)))
        vertex = f"{places[i]:.3f} {levels[i]:.3f}"
        if kind == "PVI":
            lines.append(f"<PVI>{vertex}</PVI>")
            continue
        grade_in = (levels[i] - levels[i - 1]) / (places[i] - places[i - 1])
        grade_out = (levels[i + 1] - levels[i]) / (places[i + 1] - places[i])
        room = 0.45 * min(places[i] - places[i - 1], places[i + 1] - places[i])
        lines.append(f"<{kind} {curve(kind, length, grade_in, grade_out, room)}>"
                     f"{vertex}</{kind}>")
    lines.append(f"<PVI>{places[-1]:.3f} {levels[-1]:.3f}</PVI>")
    lines += ["</ProfAlign>", "</Profile>"]
    return lines
