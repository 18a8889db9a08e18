#!/usr/bin/env python3
"""Field books along random road alignments, run through offset-survey-batch, against 30 digits.

usage: alignment_books_reference.py PROGRAM WORK_FOLDER

With a fixed seed: makes road alignments of lines, clothoids and arcs (road_alignment.py),
writes each as LandXML (road_landxml.py) and checks the written file; writes a forward book
of chainages, offsets and sides, and an inverse book of points near the road, each row with
its reference at 30 digits; runs PROGRAM on both with --alignment and --decimals 6, then the
inverse book's results forward again, and the inverse book's points as staked points against
designs a few centimetres off them (--as-staked: the design point and every difference).
Every computed number must be within 2e-6 of its
reference (for the round trip, of the inverse book's point), every side exact, every run
clean (status 0, nothing on standard error). Prints the largest differences seen; exits 1
naming the first rows that miss. The books, files and outputs stay in WORK_FOLDER.
"""

import csv
import io
import math
import os
import random
import re
import subprocess
import sys
from collections import namedtuple

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "geometry"))
from nearest_foot import NearestFootScreen  # noqa: E402
from reference_curve import log_uniform  # noqa: E402
from road_alignment import random_road  # noqa: E402
from road_landxml import check_written, digits17, landxml_text  # noqa: E402

SEED = 20261217  # chosen so that the roads have every one of FEATURES
ROADS = 6
RANDOM_ROWS = 150  # per book and road, besides the ends and joints of the elements
TOLERANCE = mp.mpf("2e-6")
SIX_DECIMALS = re.compile(r"-?[0-9]+\.[0-9]{6}")
SHOWN_MISSES = 12

# One run of the program: exit status, output rows by their point, standard error, and the
# output's first line.
Run = namedtuple("Run", "status rows stderr header")


class Tally:
    """The largest difference of each quantity, and every miss, in the order found."""

    def __init__(self):
        self.worst = {}
        self.misses = []

    def output_row(self, where, result, point, expected):
        """The output's row of `point`, or an empty one, a miss, where there is none."""
        if point not in result.rows:
            self.misses.append(f"{where}: no row in the output, where {expected} was due")
            return {}
        return result.rows[point]

    def number(self, what, where, text, reference):
        if text is None:
            return  # the row is missing, and counted so
        if not SIX_DECIMALS.fullmatch(text):
            self.misses.append(f"{where}: {what} is {text!r}, not a number with 6 decimals")
            return
        difference = abs(mp.mpf(text) - reference)
        if difference > self.worst.get(what, (-1, ""))[0]:
            self.worst[what] = (difference, where)
        if not difference <= TOLERANCE:
            self.misses.append(f"{where}: {what} {text}, reference {mp.nstr(reference, 15)}, "
                               f"off by {mp.nstr(difference, 3)}")

    def side(self, where, text, reference):
        if text is not None and text != reference:
            self.misses.append(f"{where}: side {text!r}, reference {reference!r}")

    def run(self, where, result, header):
        """The run's status, standard error and output header, the book's columns then the
        computed ones."""
        if result.status != 0 or result.stderr:
            shown = "; ".join(result.stderr.splitlines()[:5])
            self.misses.append(f"{where}: exit status {result.status}, standard error: {shown!r}")
        if result.header != header:
            self.misses.append(f"{where}: the output's header is {result.header!r}, not {header!r}")


def features(road):
    """What the road has of what the books must meet: each clothoid shape and arc turning
    either way, a reverse curve, the least and the greatest radii."""
    found = set()
    for before, e in zip([None] + road.elements, road.elements):
        turn = "left" if e.sense > 0 else "right"
        if e.kind == "Curve":
            found.add(f"arc turning {turn}")
        if e.kind == "Spiral":
            shape = ("from straight" if math.isinf(e.radius_start) else
                     "to straight" if math.isinf(e.radius_end) else
                     "tightening" if e.radius_end < e.radius_start else "widening")
            found.add(f"clothoid {shape} turning {turn}")
            if before and before.kind == "Spiral" and before.sense != e.sense:
                found.add("reverse curve")
        found |= {"radius under 50 m"} if e.least_radius() < 50 else set()
        found |= {"radius over 20 km"} if 2e4 < e.least_radius() < math.inf else set()
    return found


FEATURES = {f"clothoid {shape} turning {turn}" for turn in ("left", "right")
            for shape in ("from straight", "to straight", "tightening", "widening")}
FEATURES |= {"arc turning left", "arc turning right", "reverse curve", "radius under 50 m",
             "radius over 20 km"}


def draw_offset(rng, largest, may_be_zero):
    """An offset from 1 mm to `largest`, now and then a small one, and now and then 0 where
    it may be (an inverse point needs a side)."""
    pick = rng.random()
    if may_be_zero and pick < 0.05:
        return 0.0
    if pick < 0.2:
        return log_uniform(rng, 1e-3, largest)
    return rng.uniform(1e-3, largest)


def distances(rng, road):
    """The start, every joint of two elements and the end (where a foot changes element),
    then random distances along the road."""
    edges = [mp.mpf(0)] + [e.station for e in road.elements[1:]] + [road.length]
    length = float(road.length)
    return edges + [min(mp.mpf(rng.uniform(0.0, length)), road.length)
                    for _ in range(RANDOM_ROWS)]


def forward_book(rng, road, screen):
    """Rows {point, chainage, offset, side} with the reference point of each, (x, y)."""
    rows = []
    for i, s in enumerate(distances(rng, road)):
        chainage = digits17(road.sta_start + s)
        s = mp.mpf(chainage) - road.sta_start  # the reference is of what the book says
        offset = draw_offset(rng, screen.largest_offset(float(s)), may_be_zero=True)
        side = rng.choice(("left", "right"))
        row = dict(point=f"F{i + 1}", chainage=chainage, offset=repr(offset), side=side)
        rows.append((row, road.point(s, offset if side == "left" else -offset)))
    return rows


def inverse_point(rng, road, screen, s):
    """A point square to the road at distance s whose nearest foot is there, or None."""
    for _ in range(8):
        w = draw_offset(rng, screen.largest_offset(float(s)), may_be_zero=False)
        w = w if rng.random() < 0.5 else -w
        x, y = road.point(s, w)
        if screen.is_only_foot(float(s), w, float(x), float(y)):
            return x, y, w
    return None


def inverse_book(rng, road, screen):
    """Rows {point, x, y} with the reference (chainage, offset, side) of each. Points on the
    normal at the start and at the end are among them: they are on the alignment, at its
    first and last stations, however their coordinates round."""
    rows = []
    for s in distances(rng, road):
        made = inverse_point(rng, road, screen, s)
        if made is None:
            continue
        x, y, w = made
        row = dict(point=f"I{len(rows) + 1}", x=digits17(x), y=digits17(y))
        rows.append((row, (road.sta_start + s, abs(mp.mpf(w)), "left" if w > 0 else "right")))
    return rows


def staked_book(rng, road, inverse_rows):
    """The inverse book's points as staked points, each with a design a few centimetres off
    it along and across the road; the references of the design point and of every
    difference the check gives."""
    book = []
    for row, (chainage, offset, side) in inverse_rows:
        if offset < 0.1:
            continue
        design_chainage = digits17(chainage - mp.mpf(rng.uniform(-0.05, 0.05)))
        s = mp.mpf(design_chainage) - road.sta_start
        if not 0 <= s <= road.length:
            continue
        design_offset = repr(float(offset) - rng.uniform(-0.05, 0.05))
        across = mp.mpf(design_offset) * (1 if side == "left" else -1)
        design_x, design_y = road.point(s, across)
        dx, dy = mp.mpf(row["x"]) - design_x, mp.mpf(row["y"]) - design_y
        staked = dict(row, chainage=design_chainage, offset=design_offset, side=side)
        book.append((staked, dict(design_x=design_x, design_y=design_y, dx=dx, dy=dy,
                                  d_plan=mp.hypot(dx, dy),
                                  d_chainage=chainage - mp.mpf(design_chainage),
                                  d_offset=offset - mp.mpf(design_offset))))
    return book


def write_book(path, fields, rows):
    with open(path, "w", encoding="ascii", newline="") as book:
        writer = csv.DictWriter(book, fieldnames=fields, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


def run(program, alignment, book, output, how=()):
    """One run of the program on a book, its output kept in `output`."""
    arguments = [program, f"--alignment={alignment}", "--decimals=6", "--keep-going", *how]
    result = subprocess.run(arguments + [book],
                            capture_output=True, text=True, timeout=120, check=False)
    with open(output, "w", encoding="utf-8") as saved:
        saved.write(result.stdout)
    by_point = {row.get("point"): row for row in csv.DictReader(io.StringIO(result.stdout))}
    return Run(result.returncode, by_point, result.stderr, result.stdout.partition("\n")[0])


def check_forward(tally, label, result, book, what="forward"):
    """Each row's x and y against its reference point."""
    tally.run(label, result, "point,chainage,offset,side,x,y")
    for row, (x, y) in book:
        where = f"{label} {row['point']} ({row['chainage']}, {row['offset']} {row['side']})"
        due = f"x {mp.nstr(x, 15)}, y {mp.nstr(y, 15)}"
        got = tally.output_row(where, result, row["point"], due)
        tally.number(f"{what} x", where, got.get("x"), x)
        tally.number(f"{what} y", where, got.get("y"), y)


def check_inverse(tally, label, result, book):
    """Each row's chainage and offset against their references, its side exactly."""
    tally.run(label, result, "point,x,y,chainage,offset,side")
    for row, (chainage, offset, side) in book:
        where = f"{label} {row['point']} ({row['x']}, {row['y']})"
        due = f"chainage {mp.nstr(chainage, 15)}, offset {mp.nstr(offset, 15)} {side}"
        got = tally.output_row(where, result, row["point"], due)
        tally.number("inverse chainage", where, got.get("chainage"), chainage)
        tally.number("inverse offset", where, got.get("offset"), offset)
        tally.side(where, got.get("side"), side)


def round_trip_book(inverse_rows, result):
    """The inverse book's results as a forward book, its references the inverse book's points."""
    book = []
    for row, _ in inverse_rows:
        got = result.rows.get(row["point"])
        if got and all(got.get(k) for k in ("chainage", "offset", "side")):
            forward = {k: got[k] for k in ("point", "chainage", "offset", "side")}
            book.append((forward, (mp.mpf(row["x"]), mp.mpf(row["y"]))))
    return book


def check_staked(tally, label, result, book):
    """Each row's design point and differences against their references; the summary line is
    all the run says."""
    summary = f"offset-survey-batch: {len(book)} rows checked; the largest d_plan "
    if result.stderr.startswith(summary) and result.stderr.count("\n") == 1:
        result = result._replace(stderr="")
    tally.run(label, result, "point,x,y,chainage,offset,side," + ",".join(STAKED))
    for row, references in book:
        where = f"{label} {row['point']} ({row['x']}, {row['y']})"
        got = tally.output_row(where, result, row["point"], "the differences")
        for what in STAKED:
            tally.number(f"staked {what}", where, got.get(what), references[what])


STAKED = ("design_x", "design_y", "dx", "dy", "d_plan", "d_chainage", "d_offset")


def run_book(program, stem, kind, book, how=()):
    """Writes `book` to STEM-KIND.csv, runs it on STEM.xml and keeps the output in .out."""
    fields = list(book[0][0]) if book else ["point"]
    write_book(f"{stem}-{kind}.csv", fields, [row for row, _ in book])
    return run(program, f"{stem}.xml", f"{stem}-{kind}.csv", f"{stem}-{kind}.out", how)


def check_road(program, folder, rng, road, tally):
    """Writes the road's file and books into `folder`, runs them, and tallies every row."""
    stem = os.path.join(folder, road.name)
    text = landxml_text(road)
    written = check_written(text)
    with open(f"{stem}.xml", "w", encoding="utf-8") as file:
        file.write(text)
    screen = NearestFootScreen(road)
    forward, inverse = forward_book(rng, road, screen), inverse_book(rng, road, screen)
    result = run_book(program, stem, "forward", forward)
    check_forward(tally, f"{road.name} forward", result, forward)
    result = run_book(program, stem, "inverse", inverse, how=["--inverse"])
    check_inverse(tally, f"{road.name} inverse", result, inverse)
    staked = staked_book(rng, road, inverse)
    check_staked(tally, f"{road.name} as staked",
                 run_book(program, stem, "staked", staked, how=["--as-staked"]), staked)
    trip = round_trip_book(inverse, result)
    result = run_book(program, stem, "round-trip", trip)
    check_forward(tally, f"{road.name} round trip", result, trip, what="round trip")
    least = min(e.least_radius() for e in road.elements)
    print(f"{road.name}: {len(road.elements)} elements, {mp.nstr(road.length, 8)} m, least radius "
          f"{least:.6g} m; {len(forward)} forward rows, {len(inverse)} inverse rows; the written "
          f"file within {mp.nstr(written['end'], 2)} m of its ends, radii within "
          f"{mp.nstr(written['radius'], 2)} of themselves")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: alignment_books_reference.py PROGRAM WORK_FOLDER")
    program, folder = sys.argv[1:]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(SEED)
    roads = [random_road(rng, f"road{i + 1}") for i in range(ROADS)]
    missing = FEATURES - set().union(*(features(road) for road in roads))
    assert not missing, f"the roads of this seed have no {sorted(missing)}"
    tally = Tally()
    for road in roads:
        check_road(program, folder, rng, road, tally)
    print("Largest differences from the 30-digit reference (tolerance 2e-6):")
    for what, (difference, where) in sorted(tally.worst.items()):
        print(f"  {what:17} {mp.nstr(difference, 3):>9}  at {where}")
    if tally.misses:
        print(f"FAILED: {len(tally.misses)} misses; the first:")
        for miss in tally.misses[:SHOWN_MISSES]:
            print(f"  {miss}")
        sys.exit(1)
    print("Every row within 2e-6, every side as made.")


if __name__ == "__main__":
    main()
