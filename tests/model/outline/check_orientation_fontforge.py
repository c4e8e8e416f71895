"""Checks CorrectContourDirections (orientation_dump, outer contours
clockwise) against FontForge's correctDirection() on every glyph of a font
whose contours do not cross (a fixed sample under the sanitizers), every
other contour reversed in what our side reads, so that there is
something to correct: after both, each contour runs the same way.

Glyphs whose contours cross each other or themselves (FontForge's
selfIntersects) are left out: nesting does not decide their directions.
Contours without area are not compared.

Usage: check_orientation_fontforge.py ORIENTATION_DUMP FONT...
"""

import os
import sys

import fontforge

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import run_dump  # noqa: E402
from glyph_sample import chosen  # noqa: E402


def contour_lines(contour):
    """Our node lines for a FontForge contour, started on an on-curve point;
    None for a contour we cannot express."""
    pts = list(contour)
    on = [i for i, p in enumerate(pts) if p.on_curve]
    if not on or len(pts) < 3:
        return None
    pts = pts[on[0]:] + pts[:on[0]]
    lines = ["M %d %d" % (round(pts[0].x), round(pts[0].y))]
    k = 1
    n = len(pts)
    cubic = not contour.is_quadratic
    while k < n:
        p = pts[k]
        if p.on_curve:
            lines.append("L %d %d" % (round(p.x), round(p.y)))
            k += 1
        elif cubic:
            c1, c2 = pts[k], pts[k + 1] if k + 1 < n else None
            end = pts[k + 2] if k + 2 < n else pts[0]
            if c2 is None:
                return None
            lines.append("C %d %d %d %d %d %d" % (round(c1.x), round(c1.y), round(c2.x), round(c2.y), round(end.x), round(end.y)))
            if k + 2 >= n:
                break
            k += 3
        else:
            lines.append("O %d %d" % (round(p.x), round(p.y)))
            k += 1
    return lines


def main():
    dump = sys.argv[1]
    feed = []
    want = {}
    for path in sys.argv[2:]:
        font = fontforge.open(path)
        for name in chosen(list(font)):
            glyph = font[name]
            source = glyph.foreground
            if len(source) < 1 or glyph.references:
                continue
            layer = source
            lines = []
            ok = True
            for k, contour in enumerate(layer):
                if k % 2 == 1:
                    contour.reverseDirection()
                part = contour_lines(contour)
                if part is None or not contour.closed:
                    ok = False
                    break
                lines.extend(part)
            if not ok or layer.selfIntersects():
                continue
            layer.correctDirection()
            key = os.path.basename(path) + ":" + name
            want[key] = [(1 if c.isClockwise() else 0, abs(c.area() if hasattr(c, "area") else 1)) for c in layer]
            feed.append("glyph " + key)
            feed.extend(lines)
            feed.append("end")
        font.close()
    bad = 0
    seen = 0
    for name, f in run_dump(dump, feed):
        if f[0] != "clockwise":
            continue
        ours = [int(v) for v in f[1:]]
        theirs = want[name]
        seen += 1
        if len(ours) != len(theirs):
            print("%s: %d contours, FontForge %d" % (name, len(ours), len(theirs)))
            bad += 1
            continue
        if any(o != t for o, (t, area) in zip(ours, theirs) if area > 0):
            if bad < 20:
                print("%s: ours %s, FontForge %s" % (name, ours, [t for t, _ in theirs]))
            bad += 1
    print("%d glyphs, %d differ" % (seen, bad))
    sys.exit(1 if bad or not seen else 0)


main()
