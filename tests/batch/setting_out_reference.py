#!/usr/bin/env python3
"""Setting-out lists of random road alignments, made by offset-survey-batch, against 30 digits.

usage: setting_out_reference.py PROGRAM WORK_FOLDER

With a fixed seed: makes road alignments of lines, clothoids and arcs (road_alignment.py) and
writes each as LandXML (road_landxml.py); runs PROGRAM with --every D (D a round distance
that gives some 150 stations) and with --key-points, at the offsets -5.5, 0 and 3.25, with
--decimals 6. The list is worked out here at 30 digits: the multiples of D among the
stations, the start, the end and each joint named by the elements either side of it, an
interval station within 1 mm of a joint or an end left to it. Each row must be in its place
with its kind, its chainage, offset and side, and its x and y within 2e-6 of the point at
30 digits; each id unique; each run clean. The files and outputs stay in WORK_FOLDER.
"""

import csv
import io
import os
import random
import subprocess
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "geometry"))
from road_alignment import random_road  # noqa: E402
from road_landxml import landxml_text  # noqa: E402

SEED = 20261218
ROADS = 4
OFFSETS = ["-5.5", "0", "3.25"]
TOLERANCE = mp.mpf("2e-6")
MERGE = mp.mpf("0.001")
SHAPES = {"Line": "tangent", "Curve": "curve", "Spiral": "spiral"}
JOINTS = {("tangent", "tangent"): "PI", ("tangent", "curve"): "PC", ("tangent", "spiral"): "TS",
          ("curve", "tangent"): "PT", ("curve", "spiral"): "CS", ("spiral", "tangent"): "ST",
          ("spiral", "curve"): "SC", ("spiral", "spiral"): "SS"}


def joint_name(before, after):
    shapes = (SHAPES[before.kind], SHAPES[after.kind])
    if shapes == ("curve", "curve"):
        return "PCC" if before.sense == after.sense else "PRC"
    return JOINTS[shapes]


def key_points(road):
    """(distance along, kind) of the start, each joint and the end."""
    points = [(mp.mpf(0), "start")]
    for before, after in zip(road.elements, road.elements[1:]):
        points.append((after.station, joint_name(before, after)))
    return points + [(road.length, "end")]


def interval(road):
    """A round distance that gives the road some 150 stations."""
    for every in (5, 10, 20, 25, 50, 100, 200, 500):
        if road.length / every <= 150:
            return every
    return 1000


def expected_list(road, every):
    """(distance along, kind) of every station of the list, in order."""
    keys = key_points(road)
    if every is None:
        return keys
    first = int(mp.ceil(road.sta_start / every))
    last = int(mp.floor((road.sta_start + road.length) / every))
    stations = []
    for factor in range(first, last + 1):
        s = factor * every - road.sta_start
        if all(abs(s - key) > MERGE for key, _ in keys):
            stations.append((s, "station"))
    return sorted(keys + stations, key=lambda point: point[0])


def run_list(program, alignment, choice, output):
    arguments = [program, f"--alignment={alignment}", f"--offsets={','.join(OFFSETS)}",
                 "--decimals=6"] + choice
    result = subprocess.run(arguments, capture_output=True, text=True, timeout=120, check=False)
    with open(output, "w", encoding="utf-8") as saved:
        saved.write(result.stdout)
    return result


def check_list(road, result, every, misses):
    """Each row against its station and offset; the largest difference in x, y."""
    label = f"{road.name} {'every ' + str(every) if every else 'key points'}"
    if result.returncode != 0 or result.stderr:
        misses.append(f"{label}: status {result.returncode}, stderr {result.stderr!r}")
        return mp.mpf(0)
    rows = list(csv.DictReader(io.StringIO(result.stdout)))
    due = [(s, kind, offset) for s, kind in expected_list(road, every) for offset in OFFSETS]
    if len(rows) != len(due):
        misses.append(f"{label}: {len(rows)} rows, {len(due)} due")
        return mp.mpf(0)
    if len({row["point"] for row in rows}) != len(rows):
        misses.append(f"{label}: ids repeat")
    worst = mp.mpf(0)
    for row, (s, kind, offset) in zip(rows, due):
        w = -mp.mpf(offset)  # negative on the left; the reference's offsets are positive left
        x, y = road.point(s, w)
        side = "left" if w > 0 else "right"
        station = road.sta_start + s
        where = f"{label} {row['point']}"
        if row["kind"] != kind or row["side"] != side:
            misses.append(f"{where}: {row['kind']} {row['side']}, due {kind} {side}")
        if abs(mp.mpf(row["chainage"]) - station) > TOLERANCE:
            misses.append(f"{where}: chainage {row['chainage']}, due {mp.nstr(station, 15)}")
        if mp.mpf(row["offset"]) != abs(mp.mpf(offset)):
            misses.append(f"{where}: offset {row['offset']}, due {offset}")
        difference = max(abs(mp.mpf(row["x"]) - x), abs(mp.mpf(row["y"]) - y))
        worst = max(worst, difference)
        if difference > TOLERANCE:
            misses.append(f"{where}: x, y {row['x']}, {row['y']}, due {mp.nstr(x, 15)}, "
                          f"{mp.nstr(y, 15)}")
    return worst


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: setting_out_reference.py PROGRAM WORK_FOLDER")
    program, folder = sys.argv[1:]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(SEED)
    misses = []
    worst = mp.mpf(0)
    for i in range(ROADS):
        road = random_road(rng, f"road{i + 1}")
        stem = os.path.join(folder, road.name)
        with open(f"{stem}.xml", "w", encoding="utf-8") as file:
            file.write(landxml_text(road))
        every = interval(road)
        for choice, step in (([f"--every={every}"], every), (["--key-points"], None)):
            result = run_list(program, f"{stem}.xml", choice, f"{stem}-{choice[0][2:]}.out")
            worst = max(worst, check_list(road, result, step, misses))
        print(f"{road.name}: {len(road.elements)} elements, {mp.nstr(road.length, 8)} m, "
              f"every {every}")
    print(f"Largest difference in x, y from the 30-digit reference: {mp.nstr(worst, 3)}")
    if misses:
        print(f"FAILED: {len(misses)} misses; the first:")
        for miss in misses[:12]:
            print(f"  {miss}")
        sys.exit(1)
    print("Every list as due, every point within 2e-6.")


if __name__ == "__main__":
    main()
