"""Checks the audit's extrema without nodes (audit_dump) against fontTools
on every glyph of a CFF font, drawn with its coordinates rounded to
integers. For each cubic, fontTools' parameters where x or y has an
extremum strictly inside the curve (roots of the derivative from
calcCubicParameters and solveQuadratic):
- every extremum the audit reports lies on a curve node at one of them,
  and is called unnecessary exactly when it lies within 0.1 of an end;
- every one of them whose point lies more than a unit from the curve's
  ends and from the other extrema of the curve is reported.

Usage: check_audit_extrema_fonttools.py AUDIT_DUMP FONT
"""

import math
import os
import sys

from fontTools.misc.bezierTools import calcCubicParameters, solveQuadratic

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import node_line, rounded_glyphs, run_dump  # noqa: E402


def point_at(pts, t):
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = pts
    u = 1 - t
    return (u ** 3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
            u ** 3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3)


def extrema(pts):
    (ax, ay), (bx, by), (cx, cy), _ = calcCubicParameters(*pts)
    roots = []
    for a, b, c in ((ax, bx, cx), (ay, by, cy)):
        roots += [t for t in solveQuadratic(3 * a, 2 * b, c) if 0 < t < 1]
    return sorted(roots)


def main():
    dump, font_path = sys.argv[1], sys.argv[2]
    expected = {}
    feed = []
    for name, cmds in rounded_glyphs(font_path):
        feed.append("glyph " + name)
        curves = {}
        node = 0
        cur = None
        for op, pts in cmds:
            line = node_line(op, pts)
            if line is None:
                continue
            feed.append(line)
            if op == "curveTo":
                curves[node] = (cur,) + pts
            cur = pts[-1]
            node += 1
        feed.append("end")
        expected[name] = curves
    reported = {}
    for name, f in run_dump(dump, feed):
        if f[0] == "glyph":
            reported[name] = []
        elif f[0] == "x":
            reported[name].append((int(f[1]), float(f[2]), int(f[3])))
    failures = []
    found = wanted = 0
    for name, curves in expected.items():
        got = reported.get(name)
        if got is None:
            failures.append("%s not reported" % name)
            continue
        for node, t, weak in got:
            found += 1
            if node not in curves:
                failures.append("%s extremum on node %d, not a curve" % (name, node))
                continue
            if not any(abs(t - r) < 1e-6 for r in extrema(curves[node])):
                failures.append("%s node %d: t %.6f is no extremum for fontTools %s"
                                % (name, node, t, extrema(curves[node])))
            if weak != (abs(t - 0.5) > 0.4):
                failures.append("%s node %d: t %.6f called %s" % (name, node, t, "weak" if weak else "normal"))
        for node, pts in curves.items():
            roots = extrema(pts)
            for r in roots:
                p = point_at(pts, r)
                others = [point_at(pts, s) for s in roots if s != r] + [pts[0], pts[3]]
                if any(math.hypot(p[0] - q[0], p[1] - q[1]) <= 1 for q in others):
                    continue
                wanted += 1
                if not any(n == node and abs(t - r) < 1e-6 for n, t, _ in got):
                    failures.append("%s node %d: fontTools extremum at %.6f not reported" % (name, node, r))
    for line in failures[:60]:
        print(line)
    print("%d glyphs, %d extrema reported, %d clear fontTools extrema, %d failures"
          % (len(expected), found, wanted, len(failures)))
    if wanted == 0:
        print("the font had no extrema to check")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
