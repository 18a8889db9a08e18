#!/usr/bin/env python3
"""The heights of a forward book's results against a computation of their own.

    check_heights.py ALIGNMENT.xml RESULTS.csv CROSSFALL

RESULTS.csv is the program's output for a book of point,chainage,offset,side,crossfall
along ALIGNMENT.xml's alignment (starting at station 0, no station equations, no scale
factor, so a row's profile station is its chainage), CROSSFALL the percentage given for
rows whose crossfall field is empty. Every row must have a height within half a unit of
the last of its two decimals (and a rounding) of the profile's height at its chainage
plus the crossfall times its offset. Prints the rows checked and the largest difference;
exits 1 on a row that misses, listing the first few.

The profile is read from the file with a regular expression, and each curve is worked out
here in its own way, in double precision: a parabola from the grade into it, an
asymmetric one's second half from the grade out of it, a circle's centre as the point a
radius from both grades.
"""

import bisect
import math
import re
import sys

VERTEX = re.compile(r"<(PVI|ParaCurve|UnsymParaCurve|CircCurve)([^>]*)>\s*([^\s<]+)\s+([^\s<]+)\s*<")
ATTRIBUTE = re.compile(r'(\w+)="([^"]*)"')


def read_vertices(path):
    with open(path, encoding="utf-8") as source:
        text = source.read()
    profile = text[text.index("<ProfAlign"):text.index("</ProfAlign>")]
    return [(kind, float(s), float(h), {k: float(v) for k, v in ATTRIBUTE.findall(attrs)})
            for kind, attrs, s, h in VERTEX.findall(profile)]


def circle(s, h, g_in, g_out, radius):
    """The centre (cx, cy), the sense (+1 a sag, below the centre) and the stations where the
    arc touches the grades."""
    sense = 1.0 if g_out > g_in else -1.0
    # A point c is a radius above the line through (s, h) of grade g where
    # (c - (s, h)) . (-g, 1) / sqrt(1 + g^2) = radius: two such lines, two unknowns.
    k_in = sense * radius * math.hypot(1, g_in)
    k_out = sense * radius * math.hypot(1, g_out)
    # -g_in dx + dy = k_in and -g_out dx + dy = k_out, dx = cx - s, dy = cy - h.
    dx = (k_in - k_out) / (g_out - g_in)
    dy = k_in + g_in * dx
    cx = s + dx
    touch_in = cx + sense * radius * g_in / math.hypot(1, g_in)
    touch_out = cx + sense * radius * g_out / math.hypot(1, g_out)
    return cx, h + dy, sense, touch_in, touch_out


class Profile:
    def __init__(self, vertices):
        self.places = [v[1] for v in vertices]
        self.levels = [v[2] for v in vertices]
        self.curves = []  # (from, to, height function), by their stations
        for i in range(1, len(vertices) - 1):
            kind, s, h, attrs = vertices[i]
            if kind != "PVI":
                self.curves.append(self.curve(i, kind, s, h, attrs))
        self.starts = [c[0] for c in self.curves]

    def grade(self, i):
        return (self.levels[i] - self.levels[i - 1]) / (self.places[i] - self.places[i - 1])

    def curve(self, i, kind, s, h, attrs):
        g_in, g_out = self.grade(i), self.grade(i + 1)
        if kind == "ParaCurve":
            half = attrs["length"] / 2
            rate = (g_out - g_in) / (4 * half)
            return (s - half, s + half,
                    lambda x: h + g_in * (x - s) + rate * (x - s + half) ** 2)
        if kind == "UnsymParaCurve":
            l1, l2 = attrs["lengthIn"], attrs["lengthOut"]
            e = (g_out - g_in) * l1 * l2 / (2 * (l1 + l2))
            return (s - l1, s + l2, lambda x: h + g_in * (x - s) + e * ((x - s + l1) / l1) ** 2
                    if x < s else h + g_out * (x - s) + e * ((s + l2 - x) / l2) ** 2)
        r = abs(attrs["radius"])
        cx, cy, sense, start, end = circle(s, h, g_in, g_out, r)
        return start, end, lambda x: cy - sense * math.sqrt(r * r - (x - cx) ** 2)

    def height(self, x):
        c = bisect.bisect_right(self.starts, x) - 1
        if c >= 0 and x <= self.curves[c][1]:
            return self.curves[c][2](x)
        i = min(max(bisect.bisect_right(self.places, x), 1), len(self.places) - 1)
        return self.levels[i - 1] + self.grade(i) * (x - self.places[i - 1])


def main():
    profile = Profile(read_vertices(sys.argv[1]))
    default = float(sys.argv[3])
    rows = worst = bad = 0
    with open(sys.argv[2], encoding="utf-8") as results:
        header = next(results).rstrip("\n").split(",")
        at = {name: header.index(name) for name in ("chainage", "offset", "crossfall", "height")}
        for line in results:
            f = line.rstrip("\n").split(",")
            rows += 1
            fall = float(f[at["crossfall"]]) if f[at["crossfall"]] else default
            want = profile.height(float(f[at["chainage"]])) + fall / 100 * float(f[at["offset"]])
            miss = abs(float(f[at["height"]]) - want) if f[at["height"]] else math.inf
            worst = max(worst, miss)
            if miss > 0.0051:
                bad += 1
                if bad <= 10:
                    print(f"row {rows}: {line.strip()}: height {want:.4f}", file=sys.stderr)
    print(f"{rows} rows, largest difference {worst:.4f}")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
