"""Checks InterpolateNodes (iup_dump) against fontTools.varLib.iup's
iup_contour on every glyph of a TrueType font (a fixed sample under the
sanitizers): each point is touched at random (fixed seed) and moved by a
random delta; the untouched points must land where iup_contour puts them,
within one unit (ours are whole units).

Where the two touched points around an untouched one share a coordinate
and their deltas differ on that axis, iup_contour leaves the point
unmoved while the TrueType rule moves it with the reference on its side;
those axes are not compared.

Usage: check_iup_fonttools.py IUP_DUMP FONT
"""

import os
import random
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib.iup import iup_contour

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import run_dump  # noqa: E402
from glyph_sample import chosen  # noqa: E402


def contours(glyph, glyf):
    """Each contour as a list of (x, y, on-curve), rotated to start on an
    on-curve point; contours without one are left out."""
    coords, ends, flags = glyph.getCoordinates(glyf)
    out = []
    start = 0
    for end in ends:
        pts = [(int(coords[i][0]), int(coords[i][1]), bool(flags[i] & 1)) for i in range(start, end + 1)]
        start = end + 1
        on = [i for i, p in enumerate(pts) if p[2]]
        if not on or len(pts) < 2:
            continue
        out.append(pts[on[0]:] + pts[:on[0]])
    return out


def main():
    dump, font_path = sys.argv[1], sys.argv[2]
    font = TTFont(font_path)
    glyf = font["glyf"]
    rng = random.Random(20261216)
    feed = []
    cases = {}
    for name in chosen(font.getGlyphOrder()):
        glyph = glyf[name]
        if glyph.isComposite() or glyph.numberOfContours <= 0:
            continue
        cs = contours(glyph, glyf)
        if not cs:
            continue
        feed.append("glyph " + name)
        expected = []
        for pts in cs:
            deltas = []
            for k, (x, y, on) in enumerate(pts):
                touched = rng.random() < 0.3
                d = (rng.randint(-60, 60), rng.randint(-60, 60)) if touched else None
                deltas.append(d)
                kind = "M" if k == 0 else ("L" if on else "O")
                feed.append("%s %d %d %d %d %d" % (kind, x, y, 1 if d else 0, d[0] if d else 0, d[1] if d else 0))
            coords = [(x, y) for x, y, _ in pts]
            result = iup_contour(deltas, coords) if any(deltas) else [(0, 0)] * len(pts)
            for k, (x, y, _) in enumerate(pts):
                skip = [False, False]
                if deltas[k] is None and any(deltas):
                    n = len(pts)
                    a = next(deltas[(k - s) % n] and (k - s) % n for s in range(1, n + 1) if deltas[(k - s) % n])
                    b = next(deltas[(k + s) % n] and (k + s) % n for s in range(1, n + 1) if deltas[(k + s) % n])
                    for axis in (0, 1):
                        if coords[a][axis] == coords[b][axis] and deltas[a][axis] != deltas[b][axis]:
                            skip[axis] = True
                expected.append((x + result[k][0], y + result[k][1], skip))
        feed.append("end")
        cases[name] = expected
    got = {}
    for name, f in run_dump(dump, feed):
        if f[0] in ("glyph", "end"):
            continue
        got.setdefault(name, []).append((int(f[0]), int(f[1])))
    bad = 0
    points = 0
    for name, expected in cases.items():
        ours = got.get(name, [])
        if len(ours) != len(expected):
            print("%s: %d points, expected %d" % (name, len(ours), len(expected)))
            bad += 1
            continue
        for k, ((ex, ey, skip), (ox, oy)) in enumerate(zip(expected, ours)):
            points += 1
            if (not skip[0] and abs(ex - ox) > 1) or (not skip[1] and abs(ey - oy) > 1):
                if bad < 20:
                    print("%s point %d: ours (%d, %d), fontTools (%.2f, %.2f)" % (name, k, ox, oy, ex, ey))
                bad += 1
    print("%d glyphs, %d points, %d differ" % (len(cases), points, bad))
    sys.exit(1 if bad or not cases else 0)


main()
