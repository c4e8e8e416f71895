"""Writes every glyph outline of a font as text, for the checks and
benchmarks that load real fonts (tests/support/outline_text.h reads it).

  outline_text.py FONT   -> "glyph NAME", then "M x y", "L x y",
                            "C x1 y1 x2 y2 x y" or (a TrueType off-curve
                            point) "O x y" per node, then "end"; a contour
                            of off-curve points only starts and ends at the
                            implied point between its last and first
"""

import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    glyphs = font.getGlyphSet()
    out = []
    for name in font.getGlyphOrder():
        rec = DecomposingRecordingPen(glyphs)  # components drawn as outlines
        glyphs[name].draw(rec)
        out.append("glyph " + name)
        for op, pts in rec.value:
            if op == "qCurveTo" and pts and pts[-1] is None:
                # A TrueType contour without on-curve points: it starts and
                # ends at the implied point between its last and first
                # off-curve points.
                offs = [(round(x), round(y)) for x, y in pts[:-1]]
                mid = ((offs[-1][0] + offs[0][0]) // 2, (offs[-1][1] + offs[0][1]) // 2)
                out.append("M %d %d" % mid)
                out.extend("O %d %d" % p for p in offs)
                out.append("L %d %d" % mid)
                continue
            flat = " ".join("%d %d" % (round(x), round(y)) for x, y in pts)
            if op == "moveTo":
                out.append("M " + flat)
            elif op == "lineTo":
                out.append("L " + flat)
            elif op == "curveTo":
                out.append("C " + flat)
            elif op == "qCurveTo":
                # TrueType runs: the off-curve points, then the on-curve end.
                out.extend("O %d %d" % (round(x), round(y)) for x, y in pts[:-1])
                out.append("L %d %d" % (round(pts[-1][0]), round(pts[-1][1])))
        out.append("end")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
