"""Checks the curve cuts (curve_cuts_dump) against fontTools on every glyph
of a CFF font, drawn with its coordinates rounded to integers:
- after AddExtremes with tolerance 0, the box of the on-curve points
  equals BoundsPen's box within one unit;
- the knife's cuts (a slanted segment across the glyph's middle) match
  the crossings fontTools finds (curveLineIntersections for curves,
  segment intersections for lines and closing segments) one for one,
  each within one unit.

Usage: check_curve_cuts_fonttools.py CURVE_CUTS_DUMP FONT
"""

import math
import os
import sys

from fontTools.misc.bezierTools import curveLineIntersections
from fontTools.pens.boundsPen import BoundsPen

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import node_line, rounded_glyphs, run_dump  # noqa: E402


def segments(cmds):
    """(kind, points) per segment, closing segments of closed contours
    included (every contour of a CFF font is closed)."""
    out = []
    start = cur = None
    for op, pts in cmds:
        if op == "moveTo":
            if cur is not None and cur != start:
                out.append(("line", (cur, start)))
            start = cur = pts[0]
        elif op == "lineTo":
            out.append(("line", (cur, pts[0])))
            cur = pts[0]
        elif op == "curveTo":
            out.append(("curve", (cur,) + tuple(pts)))
            cur = pts[2]
    if cur is not None and cur != start:
        out.append(("line", (cur, start)))
    return out


def line_crossing(a, b, p, q):
    d = (b[0] - a[0]) * (q[1] - p[1]) - (b[1] - a[1]) * (q[0] - p[0])
    if d == 0:
        return None
    s = ((p[0] - a[0]) * (q[1] - p[1]) - (p[1] - a[1]) * (q[0] - p[0])) / d
    u = ((p[0] - a[0]) * (b[1] - a[1]) - (p[1] - a[1]) * (b[0] - a[0])) / d
    if 0 <= s <= 1 and 0 <= u <= 1:
        return (a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]))
    return None


def crossings(segs, knife):
    p, q = knife
    found = []
    for kind, pts in segs:
        if kind == "line":
            c = line_crossing(pts[0], pts[1], p, q)
            if c is not None:
                found.append(c)
        else:
            for hit in curveLineIntersections(pts, (p, q)):
                x, y = hit.pt
                u = ((x - p[0]) * (q[0] - p[0]) + (y - p[1]) * (q[1] - p[1])) / (
                    (q[0] - p[0]) ** 2 + (q[1] - p[1]) ** 2)
                if 0 <= u <= 1:
                    found.append((x, y))
    # A crossing at a node is found on both segments: once.
    unique = []
    for c in found:
        if all(math.hypot(c[0] - d[0], c[1] - d[1]) > 0.5 for d in unique):
            unique.append(c)
    return unique


def main():
    dump, font_path = sys.argv[1], sys.argv[2]
    expected = {}
    feed = []
    for name, cmds in rounded_glyphs(font_path):
        bp = BoundsPen(None)
        for op, pts in cmds:
            getattr(bp, op)(*pts)
        knife = None
        feed.append("glyph " + name)
        if bp.bounds is not None:
            x0, y0, x1, y1 = bp.bounds
            mid = int((y0 + y1) // 2)
            knife = ((int(x0) - 100, mid - 37), (int(x1) + 100, mid + 41))
            feed.append("knife %d %d %d %d" % (knife[0] + knife[1]))
        feed.extend(line for line in (node_line(op, pts) for op, pts in cmds) if line is not None)
        feed.append("end")
        expected[name] = (bp.bounds, crossings(segments(cmds), knife) if knife else [])
    failures = []
    checked = cuts = 0
    worst = 0.0
    for name, f in run_dump(dump, feed):
        if f[0] == "glyph":
            checked += 1
            continue
        bounds, want = expected[name]
        if f[0] == "box":
            if bounds is None:
                if f[1] != "empty":
                    failures.append("%s box %s, fontTools none" % (name, f[1:]))
            elif any(abs(int(v) - b) > 1 for v, b in zip(f[1:], bounds)):
                failures.append("%s on-curve box %s, BoundsPen %s" % (name, f[1:], bounds))
        elif f[0] == "cuts":
            got = [(int(f[k]), int(f[k + 1])) for k in range(1, len(f), 2)]
            cuts += len(got)
            if len(got) != len(want):
                failures.append("%s %d cuts, fontTools %d" % (name, len(got), len(want)))
                continue
            for g in got:
                d = min(math.hypot(g[0] - w[0], g[1] - w[1]) for w in want)
                worst = max(worst, d)
                if d > 1:
                    failures.append("%s cut %s is %.2f from fontTools' crossings" % (name, g, d))
    for line in failures[:60]:
        print(line)
    print("%d glyphs, %d cuts (farthest %.2f units), %d failures"
          % (checked, cuts, worst, len(failures)))
    if checked != len(expected) or cuts == 0:
        print("the dump did not report every glyph")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
