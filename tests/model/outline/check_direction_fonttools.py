"""Checks isContourClockwise (direction_dump) against the sign of fontTools'
AreaPen on every contour of every glyph of a font, TrueType quadratic or
CFF cubic, composite glyphs drawn decomposed (a fixed sample of the glyphs
under the sanitizers).

A contour counts as clockwise when its AreaPen area is negative (y up).
Contours without area (AreaPen 0) are left out: their direction is not
defined.

Usage: check_direction_fonttools.py DIRECTION_DUMP FONT
"""

import os
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import run_dump  # noqa: E402
from glyph_sample import chosen  # noqa: E402


def node_lines(cmds):
    """Our nodes for the pen commands, or None for a contour we cannot
    express (a quadratic contour without on-curve points)."""
    lines = []
    for op, pts in cmds:
        pts = [None if p is None else (int(round(p[0])), int(round(p[1]))) for p in pts]
        if op == "moveTo":
            lines.append("M %d %d" % pts[0])
        elif op == "lineTo":
            lines.append("L %d %d" % pts[0])
        elif op == "curveTo":
            lines.append("C %d %d %d %d %d %d" % (pts[0] + pts[1] + pts[2]))
        elif op == "qCurveTo":
            if pts[-1] is None:
                return None
            lines.extend("O %d %d" % p for p in pts[:-1])
            lines.append("L %d %d" % pts[-1])
        elif op in ("closePath", "endPath"):
            pass
        else:
            raise AssertionError("unexpected " + op)
    return lines


def contours_of(cmds):
    out = []
    for op, pts in cmds:
        if op == "moveTo" or (op == "qCurveTo" and not out):
            out.append([])
        out[-1].append((op, pts))
    return out


def main():
    dump, font_path = sys.argv[1], sys.argv[2]
    font = TTFont(font_path)
    glyphs = font.getGlyphSet()
    feed, expected = [], {}
    for name in chosen(font.getGlyphOrder()):
        rec = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(rec)
        lines, signs = [], []
        for contour in contours_of(rec.value):
            nodes = node_lines(contour)
            if nodes is None:
                lines = None
                break
            rounded = [(op, tuple(None if p is None else (round(p[0]), round(p[1])) for p in pts))
                       for op, pts in contour]
            pen = AreaPen()
            for op, pts in rounded:
                getattr(pen, op)(*pts)
            lines.extend(nodes)
            signs.append(None if pen.value == 0 else (1 if pen.value < 0 else 0))
        if lines is None:
            continue
        expected[name] = signs
        feed.append("glyph " + name)
        feed.extend(lines)
        feed.append("end")
    failures, contours = [], 0
    for name, f in run_dump(dump, feed):
        if f[0] != "clockwise":
            continue
        got = [int(v) for v in f[1:]]
        signs = expected[name]
        if len(got) != len(signs):
            failures.append("%s: %d contours, expected %d" % (name, len(got), len(signs)))
            continue
        for k, (ours, theirs) in enumerate(zip(got, signs)):
            if theirs is None:
                continue
            contours += 1
            if ours != theirs:
                failures.append("%s contour %d: clockwise %d, AreaPen says %d"
                                % (name, k, ours, theirs))
    for f in failures[:20]:
        print("FAIL", f)
    print("%d glyphs, %d contours compared, %d failures" % (len(expected), contours, len(failures)))
    return 1 if failures or contours == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
