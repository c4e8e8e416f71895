"""Checks the ink of stroke outlines (stroke_dump) on a sample of DejaVu
Sans glyphs, their outlines raised to cubics and rounded:
- Expand Stroke with sizes 10 and 10 (a stroke 20 wide), unioned by
  booleanOperations, covers the area of the band between pyclipper's
  mitred offsets of each flattened contour by +-10 within 1 % and the
  rounding of the offset points to whole units (half a unit along each
  side, and where the two square off sharp tips differently), and that of
  pyclipper's MinkowskiSum of a round pen of radius 10 with each contour,
  unioned by booleanOperations, within 6 % (the stroke's joins are mitred,
  the pen's round: sharp corners differ by a few per cent);
- of each pair of contours Expand Stroke makes of a closed contour, the
  outer one runs counter-clockwise (fontTools AreaPen);
- Parallel Path at +10 and at -10 (the reverse flag) covers, contour by
  contour, the area of pyclipper's offset by +-10 of the flattened contour
  within 1 % and the same rounding, where the offset keeps the contour
  whole (one polygon).

Usage: check_stroke_ink.py STROKE_DUMP FONT [EVERY] [--part K/N]
"""

import math
import os
import sys

import booleanOperations
import pyclipper
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.pointPen import PointToSegmentPen

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import run_cubic_sample  # noqa: E402

SCALE = 16  # pyclipper works in integers: coordinates times 16


def contours_of(lines):
    """[(points, open)] with points as [(kind, pts)] per node."""
    out = []
    for line in lines:
        f = line.split()
        v = [int(x) for x in f[1:7] if x.lstrip("-").isdigit()]
        if f[0] == "M":
            out.append(([("M", [(v[0], v[1])])], "open" in f))
        elif f[0] == "L":
            out[-1][0].append(("L", [(v[0], v[1])]))
        elif f[0] == "C":
            out[-1][0].append(("C", [(v[0], v[1]), (v[2], v[3]), (v[4], v[5])]))
    return out


def flatten(nodes, steps=16):
    """The contour as a polygon; a closing node on the start is dropped."""
    pts = [nodes[0][1][0]]
    for kind, p in nodes[1:]:
        if kind == "L":
            pts.append(p[0])
        else:
            a = pts[-1]
            for i in range(1, steps + 1):
                t = i / steps
                u = 1 - t
                pts.append(tuple(u ** 3 * a[k] + 3 * t * u * u * p[0][k] + 3 * t * t * u * p[1][k] +
                                 t ** 3 * p[2][k] for k in range(2)))
    if len(pts) > 1 and pts[-1] == pts[0]:
        pts.pop()
    return pts


class Polygon:
    """A closed polygon that booleanOperations can read."""

    def __init__(self, pts):
        self.pts = pts

    def __len__(self):
        return len(self.pts)

    def drawPoints(self, pen):
        pen.beginPath()
        for p in self.pts:
            pen.addPoint(p, "line")
        pen.endPath()


def mitred_band(flat_src):
    """The union over the contours of the band between Clipper's mitred
    offsets of each by +10 and -10, as Clipper polygons."""
    bands = []
    for pts in flat_src:
        sides = []
        for d in (10, -10):
            po = pyclipper.PyclipperOffset(miter_limit=4)
            po.AddPath(scaled(pts), pyclipper.JT_MITER, pyclipper.ET_CLOSEDPOLYGON)
            sides.append(po.Execute(d * SCALE))
        pc = pyclipper.Pyclipper()
        pc.AddPaths(sides[0], pyclipper.PT_SUBJECT, True)
        if sides[1]:
            pc.AddPaths(sides[1], pyclipper.PT_CLIP, True)
        bands += pc.Execute(pyclipper.CT_DIFFERENCE, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
    pc = pyclipper.Pyclipper()
    pc.AddPaths(bands, pyclipper.PT_SUBJECT, True)
    return pc.Execute(pyclipper.CT_UNION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)


def perimeter(pts):
    return sum(math.dist(pts[i - 1], pts[i]) for i in range(len(pts)))


def sharp_tips(pts):
    """Turns of more than 150 degrees, where the stroke squares its joins
    off near the corner and Clipper at four times the offset."""
    n = 0
    for i in range(len(pts)):
        a, b, c = pts[i - 2], pts[i - 1], pts[i]
        u = (b[0] - a[0], b[1] - a[1])
        v = (c[0] - b[0], c[1] - b[1])
        lu, lv = math.hypot(*u), math.hypot(*v)
        if lu and lv and (u[0] * v[0] + u[1] * v[1]) / (lu * lv) < math.cos(math.radians(150)):
            n += 1
    return n


def allowance(area, pts_list):
    """1 %, half a unit along each side (the offset points are rounded to
    whole units: on a slanted side the offset is up to half a unit off) and
    the squared-off sharp tips."""
    return (0.01 * area + sum(0.5 * perimeter(p) + 400 * sharp_tips(p) for p in pts_list))


def union_area(polygons):
    pen = AreaPen()
    booleanOperations.union([Polygon(p) for p in polygons if len(p) > 2], PointToSegmentPen(pen))
    return abs(pen.value)


def signed_area(pts):
    pen = AreaPen()
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.value


def scaled(pts):
    return [(round(x * SCALE), round(y * SCALE)) for x, y in pts]


def unscaled(polys):
    return [[(x / SCALE, y / SCALE) for x, y in p] for p in polys]


def main():
    font_path, inputs, out = run_cubic_sample(sys.argv[1:], contours_of)
    results, name, part = {}, None, None
    for line in out:
        f = line.split()
        if not f or f[0] == "end":
            continue
        if f[0] == "glyph":
            name = f[1]
            results[name] = {"expand": [], "right": [], "left": []}
        elif f[0] in ("expand", "right", "left"):
            part = f[0]
        else:
            results[name][part].append(line)

    pen_shape = [(10 * SCALE * math.cos(2 * math.pi * i / 64), 10 * SCALE * math.sin(2 * math.pi * i / 64))
                 for i in range(64)]
    failures, checked = [], 0
    for name, src in inputs.items():
        res = results[name]
        flat_src = [flatten(nodes) for nodes, _ in src]
        # Expand Stroke against the Minkowski sum of a round pen (loosely:
        # the stroke's joins are mitred) and Clipper's mitred band.
        sums = []
        for pts in flat_src:
            sums += unscaled(pyclipper.MinkowskiSum(pen_shape, scaled(pts), True))
        ours_contours = contours_of(res["expand"])
        ours = union_area([flatten(n) for n, _ in ours_contours])
        ref = union_area(sums)
        band = abs(sum(pyclipper.Area(p) for p in mitred_band(flat_src))) / (SCALE * SCALE)
        checked += 1
        if abs(ours - band) > allowance(band, flat_src) + allowance(0, flat_src):
            failures.append("%s: Expand Stroke area %.0f, Clipper's mitred band %.0f" % (name, ours, band))
        if abs(ours - ref) > 0.06 * ref:
            failures.append("%s: Expand Stroke area %.0f, Minkowski sum %.0f" % (name, ours, ref))
        # The outer of each pair runs counter-clockwise.
        for i in range(0, len(ours_contours) - 1, 2):
            a = signed_area(flatten(ours_contours[i][0]))
            b = signed_area(flatten(ours_contours[i + 1][0]))
            outer = a if abs(a) >= abs(b) else b
            if outer < 0:
                failures.append("%s: outer stroke contour %d runs clockwise" % (name, i // 2))
        # Parallel Path against pyclipper's offset, contour by contour.
        for side, delta in (("right", 10), ("left", -10)):
            ours_side = contours_of(res[side])
            if len(ours_side) != len(flat_src):
                failures.append("%s: %d %s offsets for %d contours" % (name, len(ours_side), side, len(flat_src)))
                continue
            for k, pts in enumerate(flat_src):
                po = pyclipper.PyclipperOffset(miter_limit=4)
                po.AddPath(scaled(pts), pyclipper.JT_MITER, pyclipper.ET_CLOSEDPOLYGON)
                # Clipper grows a lone polygon for a positive delta; the
                # right side of a counter-clockwise contour is its outside,
                # of a clockwise one its inside.
                outward = delta if signed_area(pts) > 0 else -delta
                ref_polys = po.Execute(outward * SCALE)
                if len(ref_polys) != 1:
                    continue
                ref_area = abs(signed_area(unscaled(ref_polys)[0]))
                ours_area = union_area([flatten(ours_side[k][0])])
                if abs(ours_area - ref_area) > allowance(ref_area, [pts]):
                    failures.append("%s: %s offset of contour %d has area %.0f, Clipper %.0f" %
                                    (name, side, k, ours_area, ref_area))
    print("%d glyphs checked, %d failures" % (checked, len(failures)))
    for f in failures[:40]:
        print(f)
    sys.exit(1 if failures or checked == 0 else 0)


if __name__ == "__main__":
    main()
