"""Checks the font-wide measures (font_measures_dump) against fontTools on a
CFF font, its outlines drawn with coordinates rounded to integers:
- the font box is the union of BoundsPen's boxes, within one unit;
- the maximum advance width is hhea's advanceWidthMax;
- the ascender, descender, x-height and caps height from the reference
  glyphs agree with BoundsPen's tops and bottoms within one unit;
- autohinting every glyph changes no outline and hints most of them.

Usage: check_font_measures.py FONT_MEASURES_DUMP FONT
"""

import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def rounded(cmds):
    return [(op, tuple((int(round(x)), int(round(y))) for x, y in pts)) for op, pts in cmds]


def node_lines(cmds):
    lines = []
    for op, pts in cmds:
        if op == "moveTo":
            lines.append("M %d %d" % pts[0])
        elif op == "lineTo":
            lines.append("L %d %d" % pts[0])
        elif op == "curveTo":
            lines.append("C %d %d %d %d %d %d" % (pts[0] + pts[1] + pts[2]))
        elif op not in ("closePath", "endPath"):
            raise AssertionError("unexpected " + op)
    return lines


def main():
    dump, path = sys.argv[1], sys.argv[2]
    font = TTFont(path)
    glyphs = font.getGlyphSet()
    hmtx = font["hmtx"]
    feed = ["upm %d" % font["head"].unitsPerEm]
    boxes = {}
    for name in font.getGlyphOrder():
        rec = RecordingPen()
        glyphs[name].draw(rec)
        cmds = rounded(rec.value)
        pen = BoundsPen(None)
        for op, pts in cmds:
            getattr(pen, op)(*pts)
        boxes[name] = pen.bounds
        feed.append("glyph %s %d" % (name, hmtx[name][0]))
        feed.extend(node_lines(cmds))
        feed.append("end")
    out = subprocess.run([dump], input="\n".join(feed) + "\n", capture_output=True, text=True,
                         check=True).stdout
    got = {f[0]: f[1:] for f in (line.split() for line in out.splitlines()) if f}
    failures = []

    known = [b for b in boxes.values() if b is not None]
    union = (min(b[0] for b in known), min(b[1] for b in known),
             max(b[2] for b in known), max(b[3] for b in known))
    box = [int(v) for v in got["bbox"]]
    if any(abs(a - b) > 1 for a, b in zip(box, union)):
        failures.append("font box %s, fontTools %s" % (box, union))

    if int(got["maxwidth"][0]) != font["hhea"].advanceWidthMax:
        failures.append("max width %s, hhea %d" % (got["maxwidth"][0], font["hhea"].advanceWidthMax))

    def extreme(names, lowest):
        value = 0
        for n in names:
            b = boxes.get(n)
            if b is not None:
                value = min(value, b[1]) if lowest else max(value, b[3])
        return value

    want = [extreme(["b", "d", "l", "k"], False), extreme(["p", "q", "afii10082"], True),
            extreme(["x", "y", "v", "w"], False), extreme(["H", "I", "K", "L", "B", "E", "F"], False)]
    vertical = [int(v) for v in got["vertical"]]
    for label, a, b in zip(("ascender", "descender", "x-height", "caps height"), vertical, want):
        if abs(a - b) > 1:
            failures.append("%s %d, fontTools %s" % (label, a, b))

    changed, hinted, count = int(got["autohint"][1]), int(got["autohint"][3]), int(got["autohint"][5])
    if changed != 0:
        failures.append("autohinting changed %d outlines" % changed)
    if hinted < count // 2:
        failures.append("only %d of %d glyphs hinted" % (hinted, count))

    print("font box %s, max width %s, vertical %s, autohinted %d of %d"
          % (box, got["maxwidth"][0], vertical, hinted, count))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
