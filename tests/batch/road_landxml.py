"""A road alignment as a LandXML file, and the check of that file from its text alone.

Points are written "northing easting", each coordinate to 17 significant digits (within
1e-9 of the 30-digit value at 1e7); lengths and radii are doubles and written exactly. A
Spiral's PI is where its start and end tangents meet, so Start->PI is its start direction
and PI->End its end direction.

The check reads the written text back, as a program would, and recomputes every element's
End by tanh-sinh quadrature from its written Start, start direction, length and radii: a
wrong rot, Center, PI or join, or a quadrature that went wrong while writing, shows there.
"""

import math
import xml.etree.ElementTree as ET

import mpmath as mp

from reference_curve import advance

NAMESPACE = "http://www.landxml.org/schema/LandXML-1.2"
# What the written file must meet, far below the millimetre the programs check to: ends and
# joins within 1e-8 m, directions at joints within 1e-8 rad, radii within 1e-9 of themselves.
END_TOLERANCE, KINK_TOLERANCE, RADIUS_TOLERANCE = 1e-8, 1e-8, 1e-9


def digits17(value):
    return mp.nstr(value, 17, min_fixed=-mp.inf, max_fixed=mp.inf)


def point_text(tag, x, y):
    return f"<{tag}>{digits17(x)} {digits17(y)}</{tag}>"


def radius_text(radius):
    return "INF" if math.isinf(radius) else repr(radius)


def cross(ax, ay, bx, by):
    return ax * by - ay * bx


def spiral_pi(e):
    """Where the start tangent meets the end tangent: Start + a*t0 with a*t0 x t1 = (E-S) x t1."""
    x0, y0, tx0, ty0 = e.start
    x1, y1, tx1, ty1 = e.end
    a = cross(x1 - x0, y1 - y0, tx1, ty1) / cross(tx0, ty0, tx1, ty1)
    assert a > 0, f"a Spiral's PI behind its Start ({mp.nstr(a, 5)})"
    return x0 + a * tx0, y0 + a * ty0


def element_xml(e, sta_start):
    rot = "ccw" if e.sense > 0 else "cw"
    common = f'staStart="{digits17(sta_start + e.station)}" length="{e.length!r}"'
    ends = [point_text("Start", *e.start[:2])]
    if e.kind == "Line":
        return f"<Line {common}>{ends[0]}{point_text('End', *e.end[:2])}</Line>"
    if e.kind == "Curve":
        x, y, tx, ty = e.start
        radius = e.sense * mp.mpf(e.radius_start)  # the centre is on the left turning left
        ends.append(point_text("Center", x + radius * ty, y - radius * tx))
        ends.append(point_text("End", *e.end[:2]))
        return (f'<Curve rot="{rot}" crvType="arc" radius="{e.radius_start!r}" {common}>'
                + "".join(ends) + "</Curve>")
    ends += [point_text("PI", *spiral_pi(e)), point_text("End", *e.end[:2])]
    return (f'<Spiral rot="{rot}" spiType="clothoid" radiusStart="{radius_text(e.radius_start)}"'
            f' radiusEnd="{radius_text(e.radius_end)}" {common}>' + "".join(ends) + "</Spiral>")


def landxml_text(road):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<LandXML xmlns="{NAMESPACE}" version="1.2">',
             '<Units><Metric linearUnit="meter" areaUnit="squareMeter"/></Units>',
             '<Alignments name="">',
             f'<Alignment name="{road.name}" length="{digits17(road.length)}"'
             f' staStart="{digits17(road.sta_start)}">',
             "<CoordGeom>"]
    lines += [element_xml(e, road.sta_start) for e in road.elements]
    lines += ["</CoordGeom>", "</Alignment>", "</Alignments>", "</LandXML>", ""]
    return "\n".join(lines)


def unit(ax, ay):
    norm = mp.hypot(ax, ay)
    return ax / norm, ay / norm


def read_point(node, tag):
    x, y = node.find(f"{{{NAMESPACE}}}{tag}").text.split()
    return mp.mpf(x), mp.mpf(y)


def curvature(sense, radius_text_):
    return mp.mpf(0) if radius_text_ == "INF" else sense / mp.mpf(radius_text_)


def written_curve(node, start, end, sense):
    """An arc's start and end directions, its curvature and how far its ends are from the
    radius, relative to it: the direction is square to the radius, the centre on the left
    turning left."""
    radius = mp.mpf(node.get("radius"))
    cx, cy = read_point(node, "Center")
    misfit = max(abs(mp.hypot(px - cx, py - cy) - radius) for px, py in (start, end)) / radius

    def direction(px, py):
        nx, ny = unit(sense * (cx - px), sense * (cy - py))  # the left normal (ty, -tx)
        return -ny, nx

    return direction(*start), direction(*end), sense / radius, misfit


def written_element(node):
    """What one element's text says: start, end, their directions, k0, rate, length, and
    for an arc how far its ends are from its radius."""
    kind = node.tag.split("}")[1]
    length = mp.mpf(node.get("length"))
    start, end = read_point(node, "Start"), read_point(node, "End")
    sense = 1 if node.get("rot") == "ccw" else -1
    misfit, rate = mp.mpf(0), mp.mpf(0)
    if kind == "Line":
        d0 = d1 = unit(end[0] - start[0], end[1] - start[1])
        k0 = mp.mpf(0)
    elif kind == "Curve":
        d0, d1, k0, misfit = written_curve(node, start, end, sense)
    else:
        pi_x, pi_y = read_point(node, "PI")
        d0 = unit(pi_x - start[0], pi_y - start[1])
        d1 = unit(end[0] - pi_x, end[1] - pi_y)
        k0 = curvature(sense, node.get("radiusStart"))
        rate = (curvature(sense, node.get("radiusEnd")) - k0) / length
    return dict(start=start, end=end, d0=d0, d1=d1, k0=k0, rate=rate, length=length,
                misfit=misfit, sta=mp.mpf(node.get("staStart")))


def kink(d_before, d_after):
    """The angle between two unit directions, pi where they are opposite."""
    return abs(mp.atan2(cross(*d_before, *d_after), d_before[0] * d_after[0]
                        + d_before[1] * d_after[1]))


def check_written(text):
    """The largest misfits of a written alignment's text, {end, join, kink, radius, station};
    AssertionError where one is beyond its tolerance."""
    alignment = ET.fromstring(text).find(f".//{{{NAMESPACE}}}Alignment")
    nodes = list(alignment.find(f"{{{NAMESPACE}}}CoordGeom"))
    worst = dict(end=mp.mpf(0), join=mp.mpf(0), kink=mp.mpf(0), radius=mp.mpf(0),
                 station=mp.mpf(0))
    station, before = mp.mpf(alignment.get("staStart")), None
    for node in nodes:
        e = written_element(node)
        x, y, tx, ty = advance(*e["start"], *e["d0"], e["k0"], e["rate"], e["length"])
        found = dict(end=mp.hypot(x - e["end"][0], y - e["end"][1]),
                     kink=kink((tx, ty), e["d1"]), radius=e["misfit"],
                     station=abs(e["sta"] - station))
        if before:
            found["join"] = mp.hypot(*(a - b for a, b in zip(e["start"], before["end"])))
            found["kink"] = max(found["kink"], kink(before["d1"], e["d0"]))
        for key, value in found.items():
            worst[key] = max(worst[key], value)
        station, before = station + e["length"], e
    worst["station"] = max(worst["station"], abs(mp.mpf(alignment.get("length")) + mp.mpf(
        alignment.get("staStart")) - station))
    limits = dict(end=END_TOLERANCE, join=END_TOLERANCE, kink=KINK_TOLERANCE,
                  radius=RADIUS_TOLERANCE, station=END_TOLERANCE)
    over = {k: mp.nstr(v, 3) for k, v in worst.items() if not v <= limits[k]}
    assert not over, f"the written alignment misses: {over}"
    return worst
